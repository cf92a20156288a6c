#pragma once
// The code page of a legacy table's text, from the language-driver byte of its header, and the
// decoding of its bytes.
#include <QByteArrayView>
#include <QString>
#include <memory>

namespace qor {
class RtfCodePages;
}

namespace qor::dbf {

// Files that carry no language driver were written by Windows programs: ANSI text.
constexpr int kUnmarkedCodePage = 1252;

int CodePageOfLanguageDriver(unsigned char mark);

class DbfTextDecoder {
public:
    explicit DbfTextDecoder(int codePage);
    ~DbfTextDecoder();
    DbfTextDecoder(const DbfTextDecoder&) = delete;
    DbfTextDecoder& operator=(const DbfTextDecoder&) = delete;

    int CodePage() const { return codePage_; }
    void SetCodePage(int codePage) { codePage_ = codePage; }
    // Code pages without a converter are read as Windows-1252.
    QString Decode(QByteArrayView bytes);

private:
    int codePage_ = kUnmarkedCodePage;
    std::unique_ptr<RtfCodePages> others_;
};

}  // namespace qor::dbf
