#pragma once
// The version line the host prints first.
inline constexpr const char* kHostName = "qorhost";
inline constexpr const char* kHostVersion = "0.1.0";
