#pragma once
// A text object of the word-processing control: a picture standing in the text as one
// character, with a width and a height in twips. The object refers to its character by the
// picture's name in the document, so it stays valid while text around it changes; once its
// character is gone it is empty and its setters do nothing.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

class TWPTextObj {
public:
    TWPTextObj(QTextDocument* document, QString name) : document_(document), name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    bool IsValid() const { return Position() >= 0; }
    // The position of the object's character in the text, or -1.
    int Position() const;

    int Width() const;   // twips
    int Height() const;  // twips
    void SetWidth(int twips);
    void SetHeight(int twips);
    QImage Graphic() const;
    // The object shows another picture; its size stays.
    void LoadObjFromGraphic(const QImage& image);

private:
    QTextImageFormat Format() const;
    QSizeF ShownSize() const;
    void SetFormat(const QTextImageFormat& format);

    QPointer<QTextDocument> document_;
    QString name_;
};
