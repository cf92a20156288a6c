/*
 * Forwards Build to an optional handler and registers the panel class for the component palette.
 */
#include "stationery/TSetupPanel.h"
#include "platform/component/ClassRegistry.h"
#include "stationery/QORCard.h"

TSetupPanel::TSetupPanel(QObject* owner) : TPanel(owner) {}

void TSetupPanel::Build(QORCard* card) {
    // Calling an empty std::function throws, so without a handler Build does nothing.
    if (OnBuild) OnBuild(card);
}

namespace TSetupPanelUnit {
void Register() { qor::RegisterComponents<TSetupPanel>(qor::palette::Qor); }
}  // namespace TSetupPanelUnit
QOR_REGISTER_UNIT(TSetupPanelUnit::Register);
