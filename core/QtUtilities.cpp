#include "core/QtUtilities.h"

#include <QTextCodec>

QString ToQString(const std::string& text)
{
    // QString::fromStdString drops a leading byte-order mark, which is part of the text here.
    static QTextCodec* const utf8 = QTextCodec::codecForMib(106);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return utf8->toUnicode(text.data(), static_cast<int>(text.size()), &state);
}
