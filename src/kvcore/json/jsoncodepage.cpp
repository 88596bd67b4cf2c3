// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/json/jsoncodepage.h"

#include <atomic>

namespace {

// Off until SetJSONConvertCodePage turns it on. Relaxed order makes the flag itself atomic but
// orders no other memory.
std::atomic<bool> convertCodePage = false;

} // namespace

bool JSONConvertCodePage()
{
    return convertCodePage.load(std::memory_order_relaxed);
}

void SetJSONConvertCodePage(bool on)
{
    convertCodePage.store(on, std::memory_order_relaxed);
}
