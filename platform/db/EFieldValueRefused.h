#pragma once
#include "platform/rtl/Exception.h"

// A value typed into a control that its field cannot take (a text longer than its column, a
// number that is no number), met when the record is posted. Its message is the person's own
// sentence, naming the field by its caption. AlreadyTold: the control said it when the person left
// it and nothing was typed since, so the post fails without saying it a second time.
class EFieldValueRefused : public EConvertError {
public:
    EFieldValueRefused(QString message, bool alreadyTold) : EConvertError(std::move(message)), AlreadyTold(alreadyTold) {}
    bool AlreadyTold = false;
};
