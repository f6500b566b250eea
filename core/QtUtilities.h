#pragma once
// Conversion of the system's std::string texts (UTF-8) to Qt strings, character for
// character: a leading U+FEFF is kept.

#include <QString>
#include <string>

QString ToQString(const std::string& text);
