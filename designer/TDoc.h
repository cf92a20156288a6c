#pragma once
// The element of a pre-printed form's page: a light-weight control whose position and size are
// printer dots of 1/300 inch (one pixel on the design page). It paints its outline in colours
// that show selection, printability and errors; the mouse selects it, and dragging it moves or
// resizes every selected element of its page at once, by the grab zone it was taken at, while
// drag shadows mark where they were. Subclasses print it on a report, write it as PCL and in
// the text exports, and take data at fill time through the element contract below.
#include "designer/DocEnums.h"
#include "foundation/QorSaveParent.h"
#include "foundation/Qorlayout.h"
#include "foundation/Qorstatus.h"
#include "platform/component/TComponent.h"
#include "platform/component/TGraphicControl.h"
#include <QColor>
#include <QPointer>
#include <memory>
#include <optional>
#include <type_traits>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextStream;
class TBaseReport;
class TDocListBox;
class TDragShadow;
class TField;
class TImage;
class TPCLFile;
class TPopupMenu;
class TStatusBar;
class TStringList;
class TwwDBSpinEdit;
namespace qor {
class ComponentWriter;
}

class TDoc : public TGraphicControl {
    Q_OBJECT
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(TPen::TPenStyle PenStyle READ PenStyle WRITE SetPenStyle)
    Q_PROPERTY(TComponent* AlignTo READ AlignTo WRITE SetAlignTo)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(bool ToBePrinted READ ToBePrinted WRITE SetToBePrinted)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QorLayoutEnums::QorVerticalAlignment AlignVertical READ AlignVertical WRITE SetAlignVertical)
    Q_PROPERTY(QorLayoutEnums::QorHorizontalAlignment AlignHorizontal READ AlignHorizontal WRITE SetAlignHorizontal)
    Q_PROPERTY(bool Vet READ Vet WRITE SetVet)
    Q_PROPERTY(bool VetSpouse READ VetSpouse WRITE SetVetSpouse)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool IsData READ GetIsData STORED false)
public:
    explicit TDoc(QObject* owner = nullptr);
    ~TDoc() override;

    // Dots per inch of the design page and of PCL.
    static constexpr double DotsPerInch = 300.0;

    // Designer colours.
    static inline QColor ErrorColor = QColor(0x80, 0x00, 0x80);                  // purple
    static inline QColor SelectedColor = QColor(0xFF, 0x00, 0x00);               // red
    static inline QColor DeSelectedColor = QColor(0x00, 0x00, 0xFF);             // blue
    static inline QColor SelectedUnprintableColor = QColor(0x80, 0x00, 0x00);    // maroon
    static inline QColor DeSelectedUnprintableColor = QColor(0x00, 0x00, 0x80);  // navy
    // Grab margins at the left/top and right/bottom edges, in dots.
    static inline int UL = 5;
    static inline int LR = 5;
    // The grab zone under the mouse at the last mouse move over an element.
    static inline int LastLocationLogged = 0;
    // Added to every position while output is produced.
    static inline int OriginX = 0;
    static inline int OriginY = 0;
    // 1 while the report is produced for paper, 0 for the screen preview.
    static inline int PrintPreview = 0;
    static inline bool DebugOn = false;
    static inline bool DesignerMode = false;
    static inline bool CanEditData = true;
    static inline bool DocumentChanged = false;
    static inline int DDLineNo = 0;
    static inline int LastLineWidth = 1;
    static inline bool HPSoftFont = false;
    static inline QString SoftFontDirectory;
    static inline QPointer<TField> VetStatusField;
    static inline QPointer<TImage> ReferenceImage;

    // The property panel; each control may be absent.
    static inline QPointer<QLineEdit> TextEdit;
    static inline QPointer<QLineEdit> SoftFontEdit;
    static inline QPointer<QLineEdit> TTFontEdit;
    static inline QPointer<TwwDBSpinEdit> LineThicknessSpinEdit;
    static inline QPointer<QComboBox> JustifyCombo;
    static inline QPointer<QComboBox> PenStyleCombo;
    static inline QPointer<QComboBox> DiagonalDirectionCombo;
    static inline QPointer<QComboBox> BlockFillCombo;
    static inline QPointer<QComboBox> QuadrantCombo;
    static inline QPointer<QComboBox> FieldCombo;
    static inline TStringList* TableList = nullptr;
    static inline QPointer<TwwDBSpinEdit> MemoColumnsSpinEdit;
    static inline QPointer<QLineEdit> FormatEdit;
    static inline QPointer<QComboBox> XBoxTypeCombo;
    static inline QPointer<QLineEdit> TextRotationEdit;
    static inline QPointer<QLabel> DotsLabel;
    static inline QPointer<QLabel> PointsLabel;
    static inline QPointer<QLabel> XPositionLabel;
    static inline QPointer<QLabel> YPositionLabel;
    static inline QPointer<QCheckBox> VetCheckBox;
    static inline QPointer<QCheckBox> VetSpouseCheckBox;
    static inline QPointer<QCheckBox> OmitCheckBox;
    static inline QPointer<QLabel> EmptyEditLabel;
    static inline QPointer<QLineEdit> EmptyEditBox;
    static inline QPointer<QLabel> UserPromptLabel;
    static inline QPointer<QLineEdit> UserPromptEdit;
    static inline QPointer<QLabel> UserDataLabel;
    static inline QPointer<QLineEdit> UserDataEdit;
    static inline QPointer<QCheckBox> AutoPromptCheckBox;
    static inline QPointer<QCheckBox> SaveValueCheckBox;
    static inline QPointer<QCheckBox> DashesCheckBox;
    static inline QPointer<QCheckBox> DotsCheckBox;

    // Published properties.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style);
    // Always empty; a value read from a stream is ignored.
    TComponent* AlignTo() const { return nullptr; }
    void SetAlignTo(TComponent*) {}
    QString FontName() const { return fontName_; }
    // A path in SoftFontDirectory is stored as its file name only.
    void SetFontName(const QString& name);
    bool ToBePrinted() const { return toBePrinted_; }
    void SetToBePrinted(bool printed);
    QString TextIfEmpty() const { return textIfEmpty_; }
    void SetTextIfEmpty(const QString& text) { textIfEmpty_ = text; }
    QorVerticalAlignment AlignVertical() const { return alignVertical_; }
    void SetAlignVertical(QorVerticalAlignment alignment);
    QorHorizontalAlignment AlignHorizontal() const { return alignHorizontal_; }
    void SetAlignHorizontal(QorHorizontalAlignment alignment);
    bool Vet() const { return vet_; }
    void SetVet(bool vet) { vet_ = vet; }
    bool VetSpouse() const { return vetSpouse_; }
    void SetVetSpouse(bool vetSpouse) { vetSpouse_ = vetSpouse; }
    QString Text() const { return text_; }
    // Text elements repaint with their new text.
    virtual void SetText(const QString& text) { text_ = text; }

    // The tab order the Tab Order dialog remembers when it lists the element.
    int SavedTabOrder = 0;

    // Geometry in dots; the offsets add the print origin.
    int OffsetX1() const { return Left() + OriginX; }
    int OffsetX2() const { return Left() + Width() + OriginX; }
    int OffsetY1() const { return Top() + OriginY; }
    int OffsetY2() const { return Top() + Height() + OriginY; }
    double OffsetX1inches() const { return OffsetX1() / DotsPerInch; }
    double OffsetX2inches() const { return OffsetX2() / DotsPerInch; }
    double OffsetY1inches() const { return OffsetY1() / DotsPerInch; }
    double OffsetY2inches() const { return OffsetY2() / DotsPerInch; }
    double GetWidthInches() const { return Width() / DotsPerInch; }
    double GetHeightInches() const { return Height() / DotsPerInch; }
    double GetPenInches() { return Canvas()->Pen.Width / DotsPerInch; }
    virtual TRect GetRect() const;
    virtual TRect GetPaperRect() const;
    int GetRight() const { return Left() + Width(); }
    void SetRight(int x) { SetLeft(x - Width()); }
    int GetBottom() const { return Top() + Height(); }
    void SetBottom(int y) { SetTop(y - Height()); }
    // The width (height) reaches x (y), only when that leaves more than 1 dot.
    void MatchRight(int x);
    void MatchBottom(int y);
    int GetHCenter() const { return Left() + Width() / 2; }
    void SetHCenter(int x);
    int GetVCenter() const { return Top() + Height() / 2; }
    void SetVCenter(int y);
    // Places the element inside its parent by AlignVertical and AlignHorizontal.
    void AlignMe();

    // Selection, errors and painting.
    bool Selected() const { return selected_; }
    virtual void SetSelected(bool selected);
    bool DocError() const { return docError_; }
    virtual void SetDocError(bool error);
    virtual bool GetIsData() const { return false; }
    QColor GetDesignerColor() const;
    virtual void SetPenAndBrush(TCanvas* canvas);
    virtual void ChangeMe() {}
    virtual void SetControlsOn(bool) {}
    void UnPaint();
    void PaintWithPenColor(const QColor& color);
    void PaintBorder(const QColor& color);
    void FillInterior(TBrushStyle style);
    void ClearInterior();

    // The page's status bar and selection list, given by the page.
    TStatusBar* StatusBar() const;
    void SetStatusBar(TStatusBar* bar);
    TDocListBox* SelectionList() const;
    void SetSelectionList(TDocListBox* list);
    void SetParent(QWidget* parent) override;

    // Dragging.
    TDragShadow* DragShadow() const;
    QPoint LastDragPoint() const { return lastDragPoint_; }
    // The mouse is at (x, y) of the page: the selection changes by the grab zone's deltas.
    void NewDragSpot(int x, int y);
    void DragOver(QObject* source, int x, int y, bool& accept) override;
    void DragDrop(QObject* source, int x, int y) override;

    // The right-click menu, new for each click; null while none is shown.
    TPopupMenu* PopupMenu() const;
    virtual TPopupMenu* ConstructPopupMenu();

    // Output helpers.
    void PrintText(TBaseReport* report, const QString& text, QorDocJustification justify);
    void PrintField(TBaseReport* report, TField* field, const QString& format, QorDocJustification justify);
    void MarkAsEditable(TBaseReport* report);
    void DrawPreviewRectangle(TBaseReport* report, const QColor& color);
    void DrawPreviewRectangle(TBaseReport* report, const QColor& color, double x1, double y1, double x2,
                              double y2);
    bool VetFilter() const;
    bool NoSoftFont() const { return fontName_.isEmpty(); }
    // Appends the file's bytes to the PCL output; raises EFOpenError when it cannot be read.
    static void AddToPCLFile(TPCLFile* pcl, const QString& path);

    // Property-panel helpers: each writes a control that may be absent with its change
    // handler held back, and shows or hides it.
    static void SetControlSilently(TwwDBSpinEdit* edit, double value, bool show = true);
    static void SetControlSilently(QComboBox* combo, int itemIndex, bool show = true);
    static void SetControlSilently(QLineEdit* edit, const QString& text, bool show = true);
    static void SetControlSilently(QCheckBox* box, bool checked, bool show = true);
    static void SetControlSilently(QLabel* label, const QString& caption, bool show = true);
    static void ShowTFontEdit(bool show, const QFont* font);
    static void ShowFieldEdit(bool show, TField* field);
    static void ShowSoftFontEdit(bool, const QString&) {}

    // Writes into a panel of the page's status bar.
    void StatusMessage(const QString& text, int panel);

    // Developer aids: the format is written in the code and checked against its arguments
    // when the program is built. Debug shows the text; DebugToFile appends it to the debug
    // file without a line end.
    template <typename... Args>
        requires(qor::detail::PrintfArgument<Args> && ...)
    static void Debug(qor::detail::DebugFormat<std::type_identity_t<Args>...> format, Args... args) {
        ShowDebugText(QString::asprintf(format.text, args...));
    }
    template <typename... Args>
        requires(qor::detail::PrintfArgument<Args> && ...)
    static void DebugToFile(qor::detail::DebugFormat<std::type_identity_t<Args>...> format, Args... args) {
        AppendDebugText(QString::asprintf(format.text, args...));
    }

    // The element contract.
    virtual void RightClick(TMouseButton, TShiftState, int, int) {}
    virtual void Save(qor::ComponentWriter& stream);
    virtual void SavePCL(TPCLFile* pcl);
    virtual void SaveDoc(QTextStream&) {}
    virtual void SaveDat(QTextStream&) {}
    virtual void Print(TBaseReport* report, PrintWhatStuff what);
    // The controls that take the element's value at fill time, as a chain that puts borrowed
    // controls back and frees its own when it ends; none for fixed content.
    virtual std::unique_ptr<QorSaveParent> GetDataEntyList() { return nullptr; }
    virtual bool Editable() { return false; }
    virtual bool Edit(const QString& text);
    virtual QString GetEditPrompt() { return QString::fromLatin1(metaObject()->className()); }
    virtual void MakeDragShadow();
    virtual void KillDragShadow();
    virtual void ChangeWidth(int) {}
    virtual int Location(int x, int y);
    int Location(const QPoint& point) { return Location(point.x(), point.y()); }

    // What the element lists after its tab order in the page's element list: user texts give
    // their prompt, data elements their field's component name and " (" print mask ")". None
    // for fixed content, which lists by its class name and has no place in the tab order.
    virtual std::optional<QString> TabListCaption() const { return std::nullopt; }

    // The class name as streams and the designer show it.
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoStartDrag() override;
    void DoEndDrag(QObject* target, int x, int y) override;

private:
    static void ShowDebugText(const QString& text);
    static void AppendDebugText(const QString& text);
    void ShowPositionLabels();
    void ShowPopupMenu(int x, int y);
    void DrawOutline(TCanvas& canvas);

    int tabOrder_ = 0;
    TPenStyle penStyle_ = psSolid;
    QString fontName_;
    bool toBePrinted_ = true;
    QString textIfEmpty_;
    QorVerticalAlignment alignVertical_ = vaNone;
    QorHorizontalAlignment alignHorizontal_ = haNone;
    bool vet_ = false;
    bool vetSpouse_ = false;
    QString text_;

    bool selected_ = false;
    bool docError_ = false;
    QPointer<TStatusBar> statusBar_;
    QPointer<TDocListBox> selectionList_;
    QPointer<TDragShadow> dragShadow_;
    QPointer<TPopupMenu> popupMenu_;
    QPoint lastDragPoint_;
};

// The element as a data element (a TDocData or a TDocUserText); null for any other.
TDoc* IsData(TDoc* element);
