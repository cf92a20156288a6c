#pragma once
// The data-aware picture of a blob field with its toolbar: open and save through the UI
// services' file dialogs, pan/zoom (while it is on, dragging the picture moves it and the wheel
// zooms), zoom, best fit, centre, reset zoom, and cut, copy, paste and undo of the whole
// picture. A picture put in is stored as JPEG at quality 25, what was transparent in it white.
// It reads what the image readers of this installation read; scanning and effects are not
// available and their buttons stay disabled. A picture shows fitted to the box, as Best Fit
// has it, until the user zooms.
#include "platform/dbcontrols/TFieldDataLink.h"
#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolBar;
class QAction;
class TDataSource;

namespace qor {

class DBImageBox : public QWidget {
    Q_OBJECT
public:
    explicit DBImageBox(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetDataField(const QString& name);
    TField* Field() const { return link_.Field(); }

    // The picture of the current record; null when it has none.
    QImage Image() const { return image_; }
    // Puts the file's picture into the field; false after a message naming the file when it is
    // no picture this installation reads.
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;
    // Stores the picture in the field (as JPEG, quality 25), the data set put in edit first.
    bool SetImage(const QImage& image);

    void OpenClick();
    void SaveClick();
    void ZoomIn() { SetZoom(zoom_ * 1.25); }
    void ZoomOut() { SetZoom(zoom_ / 1.25); }
    // Fits the picture to the box, now and whenever the box changes size, until the next zoom.
    void BestFit();
    void Centre();
    void ResetZoom() { SetZoom(1.0); }
    void Cut();
    void Copy() const;
    void Paste();
    void Undo();
    double Zoom() const { return zoom_; }
    // The pan/zoom mode of the mouse on the picture.
    bool PanZoom() const;
    void SetPanZoom(bool on);

    // The buttons in two rows: open to zoom out, then best fit to effects.
    QToolBar* ToolBar = nullptr;
    QToolBar* SecondToolBar = nullptr;
    QAction* PanZoomAction = nullptr;
    QAction* ScanAction = nullptr;
    QAction* SelectScannerAction = nullptr;
    QAction* EffectsAction = nullptr;
    // Where the open and save dialogs start; empty leaves it to the dialog.
    QString PictureFolder;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PanZoomEvent(QEvent* event);
    void ShowField();
    void ShowImage();
    void SetZoom(double zoom);
    void Fit();
    void Remember();

    TFieldDataLink link_;
    QScrollArea* scroll_ = nullptr;
    QLabel* picture_ = nullptr;
    QImage image_;
    QByteArray undo_;
    bool hasUndo_ = false;
    double zoom_ = 1.0;
    bool fitted_ = true;
    QPoint dragFrom_;
    bool dragging_ = false;
};

}  // namespace qor
