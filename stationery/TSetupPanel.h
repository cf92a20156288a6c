#pragma once
// A panel that hands a card to the host's OnBuild handler, for a host that builds its cards
// itself. It never shows its name as its caption.
#include "platform/component/TPanel.h"
#include <functional>

class QORCard;

class TSetupPanel : public TPanel {
    Q_OBJECT
public:
    explicit TSetupPanel(QObject* owner = nullptr);

    // Fired by Build with the card as sender.
    std::function<void(QObject* sender)> OnBuild;

    void Build(QORCard* card);
};
