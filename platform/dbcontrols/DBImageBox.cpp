/*
 * Shows the picture held in a blob field and writes changes back to it. When the link reports a
 * change, ShowField decodes the field's bytes into image_, and ShowImage scales that by zoom_ into
 * the label. Edits go the other way, through SetImage or Undo into the field, and do not set
 * image_ themselves. While fitted_ is set, ShowImage works out the zoom anew from the room there
 * is; SetZoom ends that until the next ShowField or BestFit. Both writers first keep the field's
 * earlier bytes, one step deep, for Undo.
 */
#include "platform/dbcontrols/DBImageBox.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/graphics/PictureStorage.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/ui/UiServices.h"
#include <QAction>
#include <algorithm>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kLogoJpegQuality = 25;
}  // namespace

namespace qor {

DBImageBox::DBImageBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Two rows, so that every button shows in a box of an editor's width.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("LogoToolBar"));
    ToolBar->addAction(QStringLiteral("Open"), this, [this] { OpenClick(); });
    ToolBar->addAction(QStringLiteral("Save"), this, [this] { SaveClick(); });
    ScanAction = ToolBar->addAction(QStringLiteral("Scan"));
    SelectScannerAction = ToolBar->addAction(QStringLiteral("Select Scanner"));
    PanZoomAction = ToolBar->addAction(QStringLiteral("Pan/Zoom"));
    PanZoomAction->setObjectName(QStringLiteral("PanZoomAction"));
    PanZoomAction->setCheckable(true);
    ToolBar->addAction(QStringLiteral("Zoom In"), this, [this] { ZoomIn(); });
    ToolBar->addAction(QStringLiteral("Zoom Out"), this, [this] { ZoomOut(); });
    SecondToolBar = new QToolBar(this);
    SecondToolBar->setObjectName(QStringLiteral("LogoToolBar2"));
    SecondToolBar->addAction(QStringLiteral("Best Fit"), this, [this] { BestFit(); });
    SecondToolBar->addAction(QStringLiteral("Centre"), this, [this] { Centre(); });
    SecondToolBar->addAction(QStringLiteral("Reset Zoom"), this, [this] { ResetZoom(); });
    SecondToolBar->addAction(QStringLiteral("Cut"), this, [this] { Cut(); });
    SecondToolBar->addAction(QStringLiteral("Copy"), this, [this] { Copy(); });
    SecondToolBar->addAction(QStringLiteral("Paste"), this, [this] { Paste(); });
    SecondToolBar->addAction(QStringLiteral("Undo"), this, [this] { Undo(); });
    EffectsAction = SecondToolBar->addAction(QStringLiteral("Effects"));
    for (QAction* unavailable : {ScanAction, SelectScannerAction, EffectsAction})
        unavailable->setEnabled(false);
    scroll_ = new QScrollArea(this);
    picture_ = new QLabel;
    scroll_->setWidget(picture_);
    scroll_->setAlignment(Qt::AlignCenter);
    // Mouse, wheel and resize events of the scrolled area arrive at its viewport, not at this
    // widget, so they are caught there.
    scroll_->viewport()->installEventFilter(this);
    connect(PanZoomAction, &QAction::toggled, this, [this](bool on) {
        scroll_->viewport()->setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
        // Ends a drag under way: with the mode off, the button's release no longer reaches
        // PanZoomEvent and dragging_ would stay set.
        dragging_ = false;
    });
    layout->addWidget(ToolBar);
    layout->addWidget(SecondToolBar);
    layout->addWidget(scroll_);
    link_.OnDataChange = [this] { ShowField(); };
    link_.OnActiveChange = [this] { ShowField(); };
}

void DBImageBox::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    ShowField();
}

void DBImageBox::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
    ShowField();
}

void DBImageBox::ShowField()
{
    const auto* blob = qobject_cast<const TBlobField*>(link_.Field());
    // A null field, a field that is no blob and bytes Qt cannot decode all give a null image,
    // which ShowImage turns into an empty box. Each reload starts fitted, so a zoom does not carry
    // over.
    image_ = blob && !blob->IsNull() ? QImage::fromData(blob->AsBytes()) : QImage();
    fitted_ = true;
    ShowImage();
}

void DBImageBox::ShowImage()
{
    if (fitted_)
        Fit();
    if (image_.isNull()) {
        picture_->clear();
        picture_->resize(0, 0);
        return;
    }
    // Rounded down: a fitted picture a pixel too large would bring up the scroll bars.
    const QSize size(std::max(1, int(image_.width() * zoom_)), std::max(1, int(image_.height() * zoom_)));
    // Each side is at least one pixel: a 1000 by 3 picture at zoom 0.1 would otherwise come to 100
    // by 0. Scaling starts from image_ each time, so repeated zooming does not wear the picture
    // down.
    picture_->setPixmap(QPixmap::fromImage(image_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture_->resize(size);
}

void DBImageBox::SetZoom(double zoom)
{
    zoom_ = zoom;
    fitted_ = false;
    ShowImage();
}

void DBImageBox::BestFit()
{
    fitted_ = true;
    ShowImage();
}

// The zoom at which the whole picture shows in the box's room.
void DBImageBox::Fit()
{
    if (image_.isNull())
        return;
    // This is the room without scroll bars, whether or not they show now. In 300 by 200 a 600 by
    // 800 picture gets the smaller of 0.5 and 0.25 and shows as 150 by 200; a picture smaller than
    // the room is enlarged.
    const QSize room = scroll_->maximumViewportSize();
    zoom_ = std::min(double(room.width()) / image_.width(), double(room.height()) / image_.height());
}

bool DBImageBox::PanZoom() const { return PanZoomAction->isChecked(); }

void DBImageBox::SetPanZoom(bool on) { PanZoomAction->setChecked(on); }

bool DBImageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && fitted_ && event->type() == QEvent::Resize)
        ShowImage();
    // Events that PanZoomEvent takes stop here, so the wheel zooms without scrolling as well; the
    // resize above still goes on to the scroll area.
    if (watched == scroll_->viewport() && PanZoom() && PanZoomEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Dragging moves the picture under the mouse, the wheel zooms a step per notch.
bool DBImageBox::PanZoomEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        dragging_ = true;
        dragFrom_ = mouse->position().toPoint();
        scroll_->viewport()->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint moved = at - dragFrom_;
        // The start moves along, so each event scrolls only by its own step. Moving right by 10
        // lowers the bar by 10, which carries the picture to the right.
        dragFrom_ = at;
        scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->value() - moved.x());
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - moved.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!dragging_)
            return false;
        dragging_ = false;
        scroll_->viewport()->setCursor(Qt::OpenHandCursor);
        return true;
    case QEvent::Wheel: {
        // Only the direction counts: one event is one step however far the wheel turned, and an
        // event with no vertical part is taken without zooming.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (notches > 0)
            ZoomIn();
        else if (notches < 0)
            ZoomOut();
        return true;
    }
    default:
        return false;
    }
}

void DBImageBox::Centre()
{
    for (QScrollBar* bar : {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()})
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
}

// Has to run after Edit has succeeded and before the field is written. Null and empty fields both
// become an empty array, which Undo writes back as a cleared field; hasUndo_ tells that apart from
// nothing kept yet.
void DBImageBox::Remember()
{
    const auto* blob = qobject_cast<const TBlobField*>(link_.Field());
    undo_ = blob && !blob->IsNull() ? blob->AsBytes() : QByteArray();
    hasUndo_ = true;
}

// A null image clears the field. False means there is no blob field or the edit was refused, and
// the bytes kept for Undo are then unchanged.
bool DBImageBox::SetImage(const QImage& image)
{
    auto* blob = qobject_cast<TBlobField*>(link_.Field());
    if (!blob || !link_.Edit())
        return false;
    Remember();
    if (image.isNull())
        blob->Clear();
    else
        blob->SetAsBytes(PictureBytes(image, "JPEG", kLogoJpegQuality));
    return true;
}

bool DBImageBox::LoadFromFile(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        ui().ShowMessage(QStringLiteral("The picture ") + QFileInfo(path).fileName() +
                         QStringLiteral(" cannot be read: its format is not supported here."));
        return false;
    }
    return SetImage(image);
}

bool DBImageBox::SaveToFile(const QString& path) const { return !image_.isNull() && SaveImageWhole(image_, path); }

void DBImageBox::OpenClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.folder = PictureFolder;
    request.filter = QStringLiteral("All Supported Media Formats (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.tiff);;"
                                    "All files (*)");
    QString path;
    if (ui().OpenFile(request, path))
        LoadFromFile(path);
}

void DBImageBox::SaveClick()
{
    if (image_.isNull())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Save");
    request.folder = PictureFolder;
    request.filter = QStringLiteral("JPEG (*.jpg);;PNG (*.png);;BMP (*.bmp)");
    request.defaultExt = QStringLiteral("jpg");
    QString path;
    if (ui().SaveFile(request, path) && !SaveToFile(path))
        ui().ShowMessage(QStringLiteral("The picture could not be saved to ") + path);
}

void DBImageBox::Cut()
{
    // Copied first, while image_ still holds the picture; if the field then refuses the edit, the
    // clipboard has it all the same.
    Copy();
    SetImage(QImage());
}

void DBImageBox::Copy() const
{
    if (!image_.isNull())
        QGuiApplication::clipboard()->setImage(image_);
}

void DBImageBox::Paste()
{
    const QImage image = QGuiApplication::clipboard()->image();
    // SetImage takes a null image as an order to clear, so a clipboard without a picture must stop
    // here.
    if (!image.isNull())
        SetImage(image);
}

void DBImageBox::Undo()
{
    auto* blob = qobject_cast<TBlobField*>(link_.Field());
    if (!hasUndo_ || !blob || !link_.Edit())
        return;
    // Taken out before Remember overwrites undo_ with the present bytes. The two thus change
    // places: after B has replaced A, one Undo brings back A and a second one B.
    const QByteArray previous = undo_;
    Remember();
    if (previous.isEmpty())
        blob->Clear();
    else
        blob->SetAsBytes(previous);
}

}  // namespace qor
