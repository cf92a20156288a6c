#pragma once
// The up-down: a pair of arrow buttons that step a position inside a range. Tied to an edit
// (Associate), it shows its position as the edit's text. A click moves the position by the
// increment, stopping at the ends of the range, and then raises OnClick with the button.
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
public:
    enum TUDBtnType : int { btNext, btPrev };
    Q_ENUM(TUDBtnType)

    explicit TUpDown(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return position_; }
    // Kept inside the range.
    void SetPosition(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }
    QLineEdit* Associate() const { return associate_; }
    // The edit shows the position from now on; null unties it.
    void SetAssociate(QLineEdit* edit);

    // A click on the up (btNext) or down (btPrev) arrow.
    void Click(TUDBtnType button);
    std::function<void(QObject* sender, TUDBtnType button)> OnClick;

    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPosition();

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int increment_ = 1;
    QLineEdit* associate_ = nullptr;
};

using TUDBtnType = TUpDown::TUDBtnType;
using enum TUpDown::TUDBtnType;
