#pragma once
// The prayer card of the case open on the case form, on the form's stationery panel. The
// panel is bound to the deceased's stationery record and the prayer verses and names the demo
// stationery files (DemoStationery.h); the host answers its events: Remake builds the card
// from the case through the card's build protocol (the pieces of the card-data file, spacers
// between them, then spread over the panel), Print prints the sheet through a report engine of
// the host's own: in a batch run into the folder's "Prayer Card <number>.pdf" without a dialog,
// at a screen through the printer dialog. The panel's controls whose work the host does not do
// (advanced features, the verse book, swapping pictures) are left off it.
#include <QString>

class CaseForm;
class QORDBRichEdit;
class QORVespraGroup;

class CaseCard {
public:
    CaseCard(CaseForm& form, QORDBRichEdit* log, QString folder, bool toPdf);
    // The panel's events are let go.
    ~CaseCard();
    CaseCard(const CaseCard&) = delete;
    CaseCard& operator=(const CaseCard&) = delete;

    // As the panel's Remake and Print buttons do; false, said in the log, when it failed.
    bool Remake();
    bool Print();
    // Whether the card has been made since this object took the panel's events: the panel
    // makes an empty card itself as it is shown.
    bool Made() const { return made_; }

private:
    static void LeaveOutUnserved(QORVespraGroup& panel);
    void Build();
    void PrintSheet();

    CaseForm& form_;
    QORDBRichEdit* log_;
    QString folder_;
    bool toPdf_;
    bool done_ = false;
    bool made_ = false;
};
