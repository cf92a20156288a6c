// Pictures of the card text: in-line objects in paragraphs of their own, sized in twips.
#include "platform/graphics/TBitmap.h"
#include "platform/wordproc/TWPTextObj.h"
#include "platform/wordproc/WPUnits.h"
#include "stationery/QORDBWPRichText.h"
#include "stationery/SavePosition.h"

// The width follows from the bitmap's proportions: 600 by 400 pixels at a height of 1440 twips
// becomes 2160 twips wide. Without a bitmap, or with a height of zero or less, the text is left
// alone.
void QORDBWPRichText::InsertPic(const TBitmap* bitmap, int heightTwips, QorAlignment placement) {
    if (!bitmap || heightTwips <= 0 || bitmap->Height() == 0) return;
    const int size = int(CurrAttr.GetSize());
    // The picture's paragraph gets spacing of its own below; this value is put back at the end for
    // the text that follows.
    const int between = CurrAttr.GetSpaceBetween();
    const int divisor = bitmap->Height() > 1 ? bitmap->Height() : 1;
    const int width = int(bitmap->Width() * 1.0 * heightTwips / divisor);
    if (placement == qaAbove) InsertSpacer(QStringLiteral("\r"));
    CurrAttr.SetAlignment(CardAlignment);
    InsertCopy(bitmap->Image, width, heightTwips);
    SetCurrAttribSpacing(1, 0, 0, 0);
    // The return closes the picture's paragraph, so that following text does not run on beside it.
    InputString(QStringLiteral("\r"));
    if (placement == qaBelow) InsertSpacer(QStringLiteral("\r"));
    CurrAttr.SetSize(float(size));
    CurrAttr.SetSpaceBetween(between);
}

// 1.5 inches become 2160 twips. A height of zero passes this check but is turned away by the
// overload in twips.
void QORDBWPRichText::InsertPic(const TBitmap* bitmap, double heightInches, QorAlignment placement) {
    if (heightInches < 0.0) return;
    InsertPic(bitmap, WPInchToTwips(heightInches), placement);
}

// The lookup works at the caret, so the caret is first moved to the start of the selection and
// stays there.
TWPTextObj* QORDBWPRichText::GetCurrentPic() {
    SetCPPosition(SelStart());
    return GetTextObjects().GetAtCP();
}

void QORDBWPRichText::ReplaceCurrentPic(const TBitmap* bitmap) {
    TWPTextObj* picture = GetCurrentPic();
    if (!picture || !bitmap || bitmap->Height() == 0) return;
    SavePosition saved(this);
    if (isVisible()) setFocus();
    Changing();
    // The old height is taken before the new image is loaded, because it is what the replacement
    // keeps: at 1440 twips, a bitmap of 300 by 200 pixels becomes 2160 wide.
    const int height = picture->Height();
    const double ratio = bitmap->Width() * 1.0 / bitmap->Height();
    picture->LoadObjFromGraphic(bitmap->Image);
    picture->SetHeight(height);
    picture->SetWidth(int(height * ratio));
}

// The caret ends at the picture, or at the start of the text if there is none.
TWPTextObj* QORDBWPRichText::FindFirstPic() {
    MovePosition(qor::wpmStartOfText);
    return FindNextPic();
}

// The search starts at the caret itself: called again without moving it, it finds the same
// picture.
TWPTextObj* QORDBWPRichText::FindNextPic() {
    const int start = GetCPPosition();
    // The end of the text is learned by moving the caret there, after which the search begins
    // where the caret stood.
    MovePosition(qor::wpmEndOfText);
    const int end = GetCPPosition();
    SetCPPosition(start);
    while (GetCPPosition() < end - 1 && !GetTextObjects().GetAtCP()) MovePosition(qor::wpmCharForwardSelect);
    // The loop also stops one position before the end, so the object is looked up once more to
    // tell a find from a failure. Only a failure puts the caret back.
    TWPTextObj* picture = GetTextObjects().GetAtCP();
    if (!picture) SetCPPosition(start);
    return picture;
}

void QORDBWPRichText::ResizePic(TWPTextObj* picture, int heightTwips) {
    if (!picture || heightTwips == 0) return;
    BeginUpdate();
    const int divisor = picture->Height() > 1 ? picture->Height() : 1;
    // The width must be set first, because it is worked out from the old height: 2880 by 1440
    // resized to 720 gives a width of 1440.
    picture->SetWidth(int(picture->Width() * 1.0 * heightTwips / divisor));
    picture->SetHeight(heightTwips);
    EndUpdate();
}
