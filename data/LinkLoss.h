#pragma once
// A lost link to the database server is told once, as what it is. The steps that fail after it in
// the transaction it undid (an open, a post, a statement) fail for the same reason, and a message
// of their own would tell of failures that are only that loss again.
#include <QString>
#include <exception>
#include <optional>

namespace qor {

// When error tells a lost link: shows the loss the first time (the log, the debug note and a
// message box), notes step and the loss in the debug note alone when it comes again, and returns
// true. false for any other error, which the caller reports as it does. While a LinkLossHold
// lives, the loss is held for its owner instead of shown.
bool TellLinkLoss(const std::exception& error, const QString& step);
// The same for the exception being handled; call it inside a catch block only.
bool TellLinkLoss(const QString& step);

// For work whose owner knows better than the engine's message what a lost link did to it (a
// change saved before the work began stays saved): while the hold lives, a loss told by the
// steps inside it is not shown but held, and the owner tells it once, in its own words. A held
// loss the owner leaves untold is shown as it came when the hold ends.
class LinkLossHold {
public:
    struct Loss {
        QString message;             // as the engine told it
        bool outcomeUnknown = false;  // lost while a commit was on its way
        bool toldBefore = false;      // the user heard of it before the hold began
    };
    LinkLossHold();
    ~LinkLossHold();
    LinkLossHold(const LinkLossHold&) = delete;
    LinkLossHold& operator=(const LinkLossHold&) = delete;

    // The first loss a step inside the hold told, if any.
    const std::optional<Loss>& Held() const { return loss_; }
    // The owner has told the held loss (or had no need to): it is not shown at the end.
    void MarkTold() { ownerTold_ = true; }
    // Called by TellLinkLoss.
    void Take(Loss loss);

private:
    LinkLossHold* outer_ = nullptr;
    std::optional<Loss> loss_;
    bool ownerTold_ = false;
};

}  // namespace qor
