#pragma once
// A font together with its colour, as the controls and the report settings keep it. Its
// published properties (Name, Size, Color, Style) are what a stream writes of it; Style reads
// and writes the text form "[fsBold, fsItalic]".
#include "platform/component/TPersistent.h"
#include "platform/graphics/TFontStyles.h"
#include <QColor>
#include <QFont>
#include <functional>

class TFont : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Style READ StyleText WRITE SetStyleText)
public:
    explicit TFont(QObject* parent = nullptr);
    TFont(const QFont& font, const QColor& color, QObject* parent = nullptr);

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    QString Name() const { return font_.family(); }
    void SetName(const QString& name);
    // In points.
    int Size() const;
    void SetSize(int points);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    TFontStyles Style() const { return qor::FontStylesOf(font_); }
    void SetStyle(TFontStyles styles);
    QString StyleText() const;
    void SetStyleText(const QString& text);

    // Takes font and colour from another TFont.
    void Assign(const TPersistent* source) override;
    bool operator==(const TFont& other) const { return font_ == other.font_ && color_ == other.color_; }

    // Raised after every change, so that a control showing the font can follow it.
    std::function<void()> OnChange;

private:
    void Changed();

    QFont font_;
    QColor color_ = QColor(Qt::black);
};
