#pragma once
// What a cached update did and what its error handler asks for (the update-error event).
enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
