#pragma once
// Keeps a canvas's pen and brush for one scope: drawing code may change them freely and the
// canvas gets them back when the scope ends. The canvas is a QPainter or any canvas with the
// same pen()/setPen()/brush()/setBrush() members; it may be null.
#include <QBrush>
#include <QPen>
#include <functional>

class QORSavePenAndBrush {
public:
    template <class Canvas>
    explicit QORSavePenAndBrush(Canvas* canvas) {
        if (!canvas) return;
        Pen = canvas->pen();
        Brush = canvas->brush();
        restore_ = [canvas](const QPen& pen, const QBrush& brush) {
            canvas->setPen(pen);
            canvas->setBrush(brush);
        };
    }
    ~QORSavePenAndBrush();
    QORSavePenAndBrush(const QORSavePenAndBrush&) = delete;
    QORSavePenAndBrush& operator=(const QORSavePenAndBrush&) = delete;

    // Puts the saved pen and brush back into the canvas now; the guard does it again at the end.
    void RestorePenAndBrush();

    QPen Pen;
    QBrush Brush;

private:
    std::function<void(const QPen&, const QBrush&)> restore_;
};
