/*
 * Holds a picture choice as plain text. DropDown shows the selection form, ChosenName turns the
 * chosen item into a role name or a clip-art file, and SetPicFullName stores it without its
 * folder. SelectedBitmap later maps that text back to one of the caller's bitmaps.
 */
#include "controls/Qorpiccombo.h"
#include "controls/Pictureselector.h"
#include "controls/Qorradiogroup.h"
#include "data/Datapaths.h"
#include "data/Folderfill.h"
#include "foundation/Qorpaths.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/PropertyDefaults.h"
#include "platform/graphics/TBitmap.h"
#include "platform/ui/UiServices.h"
#include <memory>

QOR_PROPERTY_DEFAULT(QORPicCombo, ShowContractLocation, true);

namespace {

// Both numbers are positions in the form's radio group and in kStoredNames, so the three must keep
// the same order.
constexpr int kArtItem = 2;
constexpr int kContractLocationItem = 5;
// The names stored for the choices, by item; "Art" stores a file name instead.
const char* const kStoredNames[] = {"None", "Deceased", "", "FH Logo", "svc place logo",
                                    "Contract Location"};

}  // namespace

QORPicCombo::QORPicCombo(QObject* owner) : QORDBComboDlg(owner) { SetText(QStringLiteral("None")); }

QString QORPicCombo::PicDirectory() const { return InClipartDir(); }

QString QORPicCombo::GetPicName() {
    // This getter can change the control's text, which is why it is not const.
    if (Text().trimmed().isEmpty()) SetText(QStringLiteral("None"));
    return Text();
}

QString QORPicCombo::GetPicFullName() { return InClipartDir(GetPicName()); }

void QORPicCombo::SetPicFullName(const QString& path) { SetPicName(qor::ExtractFileName(path)); }

void QORPicCombo::DropDown() {
    {
        auto form = std::make_unique<TPictureSelectionForm>(this);
        QStringList items = form->PicRadioGroup->Items();
        if (!showContractLocation_) {
            // Being the last of the stored names, this item can go without shifting the positions
            // of the others.
            items.removeAt(kContractLocationItem);
            form->PicRadioGroup->SetItems(items);
        }
        const QString current = GetPicName();
        // A text that matches no caption is taken for a clip-art file name, so "Art" stays
        // preselected.
        int preselect = kArtItem;
        for (int item = 0; item < items.size() && preselect == kArtItem; ++item)
            if (item != kArtItem && items[item].compare(current, Qt::CaseInsensitive) == 0) preselect = item;
        form->PicRadioGroup->SetItemIndex(preselect);
        QString name;
        // Role names contain no folder and pass through SetPicFullName unchanged.
        if (form->ShowModal() == mrOk && ChosenName(form->PicRadioGroup->ItemIndex(), name))
            SetPicFullName(name);
    }
    // Runs after a cancelled choice too, and only once the form has been destroyed.
    QORDBComboDlg::DropDown();
}

bool QORPicCombo::ChosenName(int item, QString& name) {
    if (item < 0) return false;
    if (item != kArtItem) {
        name = QString::fromLatin1(kStoredNames[item]);
        return true;
    }
    name = GetClipArtFileName();
    QString message;
    // An empty name skips the reading test; a file that cannot be read is reported and refused.
    if (name.isEmpty() || TBitmap::CanRead(name, &message)) return true;
    qor::ui().ShowMessage(message);
    return false;
}

// A missing logo falls back to clip art: "FH Logo" with a null fhLogo gives clipArt. A missing
// deceased picture has no such fallback and gives null.
TBitmap* QORPicCombo::SelectedBitmap(TBitmap* deceased, TBitmap* clipArt, TBitmap* fhLogo,
                                     TBitmap* svcPlaceLogo) const {
    const QString name = Text().toLower();
    if (name == QLatin1String("deceased")) return deceased;
    if (name == QLatin1String("fh logo") && fhLogo) return fhLogo;
    if (name == QLatin1String("svc place logo") && svcPlaceLogo) return svcPlaceLogo;
    if (name != QLatin1String("none") && clipArt) return clipArt;
    return nullptr;
}

namespace Qorpiccombo {
void Register() { qor::RegisterComponents<QORPicCombo>(qor::palette::Qor); }
}  // namespace Qorpiccombo
QOR_REGISTER_UNIT(Qorpiccombo::Register);
