// The header readers behind ReadPictureHeader, one per decoder: each fills in what the
// decoder of its format reads from these bytes (the whole file, or its start), and leaves the
// header unsized when that decoder would refuse them.
#pragma once

#include "pictures/ByteView.h"
#include "pictures/PictureHeader.h"

// With the decoders' own libraries, silenced.
void ReadJpegHeader(const ByteView& bytes, PictureHeader& header);
void ReadPngHeader(const ByteView& bytes, PictureHeader& header);
void ReadTiffHeader(const ByteView& bytes, PictureHeader& header);
void ReadJpeg2000Header(const ByteView& bytes, PictureHeader& header);
void ReadOpenExrHeader(const ByteView& bytes, PictureHeader& header);
void ReadWebPHeader(const ByteView& bytes, PictureHeader& header);

// By the rules of OpenCV 4.6's own readers.
void ReadBmpHeader(const ByteView& bytes, PictureHeader& header);
void ReadNetpbmHeader(const ByteView& bytes, PictureHeader& header);
void ReadPamHeader(const ByteView& bytes, PictureHeader& header);
void ReadPfmHeader(const ByteView& bytes, PictureHeader& header);
void ReadRadianceHeader(const ByteView& bytes, PictureHeader& header);
void ReadSunRasterHeader(const ByteView& bytes, PictureHeader& header);

// Sets the size and the samples of the unchanged picture; a width or height of zero sets
// nothing.
void SetDecodedPicture(PictureHeader& header, std::uint64_t width, std::uint64_t height,
                       std::uint64_t channels, std::uint64_t sample_bytes);
