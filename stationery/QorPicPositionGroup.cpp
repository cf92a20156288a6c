/*
 * Extends the picture group with a placement method, alignments and offsets, and turns them into a
 * position in an area or into a settings string. The method combo and the cluster come into being
 * in BuildChildren, after construction, so the accessors test for them: reads fall back to fixed
 * values and writes to a missing control are dropped. The chosen method decides which inputs are
 * open, through MethodComboChange. The alignments and offsets live in the cluster, and the height
 * and picture in the base group.
 */
#include "stationery/QorPicPositionGroup.h"
#include "controls/FillOnFirstParent.h"
#include "controls/Qordbcombobox.h"
#include "controls/Qorpiccombo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/ui/UiServices.h"
#include "platform/wordproc/TWPValueEdit.h"
#include "stationery/QorPositionCluster.h"
#include <exception>

namespace {

constexpr float kUnplacedOffsetInches = 0.5f;

// Three fixed decimals, so 1.5 becomes "1.500". QString::number writes a decimal point whatever
// the user's locale, so a length cannot bring a comma into the comma-separated string.
QString SettingsLength(float inches) { return QString::number(double(inches), 'f', 3); }

}  // namespace

QorPicPositionGroup::QorPicPositionGroup(QObject* owner) : QorPicGroup(owner) {
    qor::FillOnFirstParent(this, built_, [this] { BuildChildren(); });
}

// The method combo comes first, because the cluster's state and the layout both depend on it. An
// exception ends the build where it occurs and is shown as a message instead of reaching the code
// that placed the group.
void QorPicPositionGroup::BuildChildren() {
    try {
        BuildMethodCombo();
        Cluster = new QorPositionCluster(this);
        // Child names are made from this group's name at build time, so the name has to be set
        // before the group is placed for the children to carry it.
        Cluster->setObjectName(objectName() + QStringLiteral("Cluster"));
        // Run by hand so that the height edit and the cluster match the starting method without
        // waiting for the user to change it.
        MethodComboChange(MethodCombo);
        AlignComponents();
    } catch (const std::exception& error) {
        qor::ui().ShowMessage(QString::fromUtf8(error.what()));
    }
}

void QorPicPositionGroup::BuildMethodCombo() {
    MethodCombo = new QORDBComboBox(this);
    MethodCombo->setObjectName(objectName() + QStringLiteral("MethodCombo"));
    MethodCombo->SetStyle(csDropDownList);
    qor::AppendItems(*MethodCombo, {"Image Height & Position", "Best Fit Image", "Stretch Image", "Tile Image"});
    // This step has its own handler, so a failure to select the first item is reported and the
    // build still goes on to attach OnChange.
    try {
        MethodCombo->SetItemIndex(0);
    } catch (const std::exception&) {
        qor::ui().ShowMessage(Name() + QStringLiteral(" exception on itemindex"));
    }
    // Attached after the first item is selected, so that the selection does not call the handler
    // while the cluster is still missing.
    MethodCombo->OnChange = [this](QObject* sender) { MethodComboChange(sender); };
}

void QorPicPositionGroup::AlignComponents() {
    // The base layout comes first, because the rows below are placed from PicCombo and HeightEdit.
    // Without a method combo that layout is the whole result.
    QorPicGroup::AlignComponents();
    if (!MethodCombo) return;
    PositionBelow(MethodCombo, PicCombo, 8);
    MatchRightSide(MethodCombo, HeightEdit);
    // With the method combo hidden the cluster moves up to sit directly below the picture combo,
    // so no empty row is left.
    if (Cluster) PositionBelow(Cluster, qor::VisibleFlag(MethodCombo) ? static_cast<QWidget*>(MethodCombo) : PicCombo, 8);
    // Measured again, since the base class sized the box before the lower rows were placed.
    resize(RightMost(this, qvVisible) + 30, BottomMost(this, qvVisible) + 8);
}

void QorPicPositionGroup::MethodComboChange(QObject*) {
    const QorPicMethod method = PicMethod();
    // Method 0 opens both height and placement, method 1 placement alone, method 2 neither, and
    // method 3 height alone.
    HeightEdit->setEnabled(method == QorPicXYHeight || method == QorPicTile);
    if (Cluster) Cluster->SetPlacementEnabled(method == QorPicXYHeight || method == QorPicMaximize);
}

QorPicMethod QorPicPositionGroup::PicMethod() const {
    // An index of -1, meaning no selection, reads as method 0, so callers get no value below the
    // enum's range from here.
    return MethodCombo && MethodCombo->ItemIndex() > 0 ? QorPicMethod(MethodCombo->ItemIndex()) : QorPicXYHeight;
}

void QorPicPositionGroup::SetPicMethod(QorPicMethod method) {
    if (!MethodCombo) return;
    MethodCombo->SetItemIndex(int(method));
    // Called directly, so that the inputs follow the method whether or not setting the index
    // raises OnChange.
    MethodComboChange(MethodCombo);
}

void QorPicPositionGroup::SetShowPicMethod(bool show) {
    showPicMethod_ = show;
    if (!MethodCombo) return;
    qor::SetVisibleFlag(MethodCombo, show);
    AlignComponents();
}

QorHorizontalAlignment QorPicPositionGroup::PicHorizontal() const {
    return Cluster ? Cluster->HorizontalAlignment() : haNone;
}

void QorPicPositionGroup::SetPicHorizontal(QorHorizontalAlignment alignment) {
    if (Cluster) Cluster->SetHorizontalAlignment(alignment);
}

QorVerticalAlignment QorPicPositionGroup::PicVertical() const { return Cluster ? Cluster->VerticalAlignment() : vaNone; }

void QorPicPositionGroup::SetPicVertical(QorVerticalAlignment alignment) {
    if (Cluster) Cluster->SetVerticalAlignment(alignment);
}

float QorPicPositionGroup::XInches() const { return Cluster ? Cluster->XInches() : kUnplacedOffsetInches; }

void QorPicPositionGroup::SetXInches(float inches) {
    if (Cluster) Cluster->SetXInches(inches);
}

float QorPicPositionGroup::YInches() const { return Cluster ? Cluster->YInches() : kUnplacedOffsetInches; }

void QorPicPositionGroup::SetYInches(float inches) {
    if (Cluster) Cluster->SetYInches(inches);
}

float QorPicPositionGroup::ComputeLeftInches(const RectFloat& area) const {
    // The last argument is the edge for manual placement: an area starting at 1 inch with an
    // offset of 0.5 passes 1.5. The width is 0 while the bitmap has no height.
    return area.AlignHorizontal(PicWidthInches(), PicHorizontal(), area.Left + XInches());
}

float QorPicPositionGroup::ComputeTopInches(const RectFloat& area) const {
    return area.AlignVertical(PicHeightInches(), PicVertical(), area.Top + YInches());
}

QString QorPicPositionGroup::MakeSettingsString() const {
    const QStringList fields = {PicName(),
                                PicSubdirectory(),
                                QString::number(int(PicMethod())),
                                QString::number(int(PicHorizontal())),
                                QString::number(int(PicVertical())),
                                SettingsLength(PicHeightInches()),
                                SettingsLength(XInches()),
                                SettingsLength(YInches())};
    QString text;
    // The separator follows the last field too, so a height of 1.5 with offsets 0.25 and 0 ends
    // the text with "1.500, 0.250, 0.000, ".
    for (const QString& field : fields) text += field + QStringLiteral(", ");
    return text;
}

void QorPicPositionGroup::CopyFrom(const QorPicPositionGroup& other) {
    // The name, folder, height and number go through the base class. The placement values below
    // reach this group's controls once those are built; before that just the ShowPicMethod flag is
    // kept.
    QorPicGroup::CopyFrom(other);
    SetPicHorizontal(other.PicHorizontal());
    SetPicVertical(other.PicVertical());
    SetPicMethod(other.PicMethod());
    SetShowPicMethod(other.ShowPicMethod());
    SetXInches(other.XInches());
    SetYInches(other.YInches());
}

namespace QorPicPositionGroupUnit {
void Register() { qor::RegisterComponents<QorPicPositionGroup>(qor::palette::Vespra); }
}  // namespace QorPicPositionGroupUnit
QOR_REGISTER_UNIT(QorPicPositionGroupUnit::Register);
