// The OpenEXR header as the library reads it for OpenCV: the magic number, the version and the
// first header's attributes from an in-memory stream, then the library's own check of them.
// Its errors are exceptions, and nothing is printed.
#include <algorithm>
#include <cstring>
#include <exception>

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfVersion.h>
#include <Iex.h>

#include "pictures/ByteCount.h"
#include "pictures/CodecHeaders.h"

namespace {

class MemoryStream : public Imf::IStream {
public:
    explicit MemoryStream(const ByteView& bytes) : Imf::IStream("picture"), bytes_(bytes) {}

    bool read(char c[], int n) override
    {
        if (n < 0 || !bytes_.Has(at_, std::size_t(n)))
            throw Iex::InputExc("The picture ends inside its header.");
        std::memcpy(c, bytes_.Data() + at_, std::size_t(n));
        at_ += std::size_t(n);
        return at_ < bytes_.Size();
    }
    std::uint64_t tellg() override { return at_; }
    void seekg(std::uint64_t at) override { at_ = at; }

private:
    const ByteView& bytes_;
    std::uint64_t at_ = 0;
};

// The end of the NUL-ended text from `at`, or of the bytes.
std::size_t TextEnd(const ByteView& bytes, std::size_t at)
{
    while (bytes.Has(at, 1) && bytes.At(at) != 0)
        ++at;
    return at;
}

// Whether every attribute of the first header lies within the bytes: the library makes room
// for what an attribute's size says, and fills a text's with zeros, before it reads a byte
// of it.
bool AttributesFit(const ByteView& bytes)
{
    std::size_t at = 8;
    for (;;) {
        const std::size_t name_end = TextEnd(bytes, at);
        if (!bytes.Has(name_end, 1))
            return false;
        if (name_end == at)
            return true;
        const std::size_t type_end = TextEnd(bytes, name_end + 1);
        const std::uint64_t size = bytes.Little(type_end + 1, 4);
        if (!bytes.Has(type_end, 5) || !bytes.Has(type_end + 5, size))
            return false;
        at = type_end + 5 + size;
    }
}

// The scan lines one chunk of the file holds, by its compression.
std::uint64_t LinesPerChunk(Imf::Compression compression)
{
    switch (compression) {
    case Imf::ZIP_COMPRESSION:
    case Imf::PXR24_COMPRESSION:
        return 16;
    case Imf::PIZ_COMPRESSION:
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
    case Imf::DWAA_COMPRESSION:
        return 32;
    case Imf::DWAB_COMPRESSION:
        return 256;
    default:
        return 1;
    }
}

// grfmt_exr.cpp: the data window's size; colour (R, G, B or chroma) as three channels, one
// otherwise, and alpha beside, as 32-bit samples. The library decodes a chunk of lines or a
// row of tiles of every channel of the file at a time, compressed and not, and OpenCV
// converts through rows of its own.
void SetFromHeader(const Imf::Header& file, PictureHeader& header)
{
    const Imath::Box2i window = file.dataWindow();
    const std::int64_t width = std::int64_t(window.max.x) - window.min.x + 1;
    const std::int64_t height = std::int64_t(window.max.y) - window.min.y + 1;
    const Imf::ChannelList& channels = file.channels();
    const bool colour = channels.findChannel("R") || channels.findChannel("G") || channels.findChannel("B") ||
                        channels.findChannel("RY") || channels.findChannel("BY");
    const bool alpha = channels.findChannel("A") != nullptr;
    if (width <= 0 || height <= 0)
        return;
    SetDecodedPicture(header, std::uint64_t(width), std::uint64_t(height), (colour ? 3 : 1) + (alpha ? 1 : 0),
                      4);

    std::uint64_t pixel = 0;
    for (Imf::ChannelList::ConstIterator channel = channels.begin(); channel != channels.end(); ++channel)
        pixel += channel.channel().type == Imf::HALF ? 2 : 4;
    std::uint64_t lines = LinesPerChunk(file.compression());
    std::uint64_t tile = 0;
    if (file.hasTileDescription()) {
        const Imf::TileDescription& description = file.tileDescription();
        lines = std::max<std::uint64_t>(lines, description.ySize);
        tile = SaturatingProduct({description.xSize, description.ySize, pixel, 2});
    }
    header.working_bytes = SaturatingSum({SaturatingProduct({header.width, lines, pixel, 2}), tile,
                                          SaturatingProduct({header.width, lines, 4, 4}),
                                          SaturatingProduct({header.height, 8})});
}

}  // namespace

void ReadOpenExrHeader(const ByteView& bytes, PictureHeader& header)
{
    if (!bytes.Has(0, 8))
        return;
    const int version = static_cast<int>(bytes.Little(4, 4));
    if (!Imf::supportsFlags(Imf::getFlags(version)) || !AttributesFit(bytes))
        return;
    try {
        MemoryStream stream(bytes);
        stream.seekg(8);
        Imf::Header file;
        int read_version = version;
        file.readFrom(stream, read_version);
        file.sanityCheck(Imf::isTiled(version), Imf::isMultiPart(version));
        SetFromHeader(file, header);
    } catch (const std::exception&) {
        // A header the library refuses gives no size.
    }
}
