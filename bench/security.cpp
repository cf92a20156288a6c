// Setting and checking one user password at the cost a new installation gets: the hash must
// be slow enough to make guessing dear and quick enough that a logon does not drag (goal:
// 50-500 ms for one hash and one check). Ours is the stored digest with its installation MAC;
// Raw is the library's hash and check alone, with the same cost.
#include "bench/BenchPeak.h"
#include "records/QorAccessCode.h"
#include <sodium.h>

namespace {

qor::SecuritySettings BenchSettings() {
    qor::SecuritySettings settings;
    settings.secret = QByteArray(crypto_kdf_KEYBYTES, '\x5a');
    settings.cost = qor::ProductionPasswordCost();
    return settings;
}

void HashAndVerifyPassword_Ours(benchmark::State& state) {
    const qor::SecuritySettings settings = BenchSettings();
    const qor::SecurityKeys keys(settings);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            const QString digest = qor::MakePasswordDigest(keys, settings.cost, QStringLiteral("mary.user"),
                                                           QStringLiteral("correct horse"));
            if (!qor::PasswordDigestMatches(keys, QStringLiteral("mary.user"), digest, QStringLiteral("correct horse")))
                state.SkipWithError("the digest did not verify");
        }
    }
    state.counters["ops_limit"] = double(settings.cost.operations);
    state.counters["mem_mib"] = double(settings.cost.memoryBytes) / (1024 * 1024);
    qor::bench::ReportPeak(state);
}
BENCHMARK(HashAndVerifyPassword_Ours)->Name("HashAndVerifyPassword/Ours")->Arg(1)->Unit(benchmark::kMillisecond);

void HashAndVerifyPassword_Raw(benchmark::State& state) {
    if (sodium_init() < 0) state.SkipWithError("libsodium cannot start");
    const qor::PasswordCost cost = qor::ProductionPasswordCost();
    const char password[] = "correct horse";
    char hash[crypto_pwhash_STRBYTES];
    qor::bench::ResetPeak();
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            if (crypto_pwhash_str(hash, password, sizeof password - 1, cost.operations, cost.memoryBytes) != 0
                || crypto_pwhash_str_verify(hash, password, sizeof password - 1) != 0)
                state.SkipWithError("the hash did not verify");
        }
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(HashAndVerifyPassword_Raw)->Name("HashAndVerifyPassword/Raw")->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
