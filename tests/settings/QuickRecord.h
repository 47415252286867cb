#pragma once

#include <array>
#include <functional>
#include <string>

#include "SettingsRecord.h"

// A settings record whose save goes through its retries at once, or after
// `between` has run: tests decide what happens between two attempts
// instead of running the window's timer.
class QuickRecord : public SettingsRecord
{
public:
    using SettingsRecord::SettingsRecord;

    std::function<void(int nextAttempt)> between;

    // The first attempt, then every retry its failures allow.
    SettingsResult SaveRetrying(const std::array<std::u16string, 8>& lines)
    {
        SettingsResult result = GravaArqDados(lines);
        for (int next = 2; !result && SavePending(); ++next) {
            if (between)
                between(next);
            result = RetrySave();
        }
        return result;
    }
};
