/*
 * The caret is read at construction and written back at scope exit, unless the document has died
 * meanwhile.
 */
#include "stationery/SavePosition.h"
#include "stationery/QORDBWPRichText.h"

SavePosition::SavePosition(QORDBWPRichText* document) : document_(document) {
    if (document_) position_ = document_->GetCPPosition();
}

SavePosition::~SavePosition() { RestorePosition(); }

void SavePosition::RestorePosition() {
    if (document_) document_->SetCPPosition(position_);
}
