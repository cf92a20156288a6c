#pragma once
// The client library's two further error classes, told apart from the engine error
// (EADSDatabaseError) by the code that reports connection and dictionary failures:
//  - Adscnnct::AdsError: a connection that cannot be made (unknown alias, no server, no
//    dictionary at the path);
//  - Adsset::AdsError: settings that cannot work together (no alias and no path, a server
//    type that the component's server types exclude).
#include "platform/db/EDatabaseError.h"

namespace Adscnnct {
class AdsError : public EDatabaseError {
public:
    AdsError(const QString& message, int code) : EDatabaseError(message), ErrorCode(code) {}
    int ErrorCode = 0;
};
}  // namespace Adscnnct

namespace Adsset {
class AdsError : public EDatabaseError {
public:
    AdsError(const QString& message, int code) : EDatabaseError(message), ErrorCode(code) {}
    int ErrorCode = 0;
};
}  // namespace Adsset
