/*
 * Looks up arena entry kinds by their 1-based number and answers cost and reward questions from
 * the row found.
 */
#include "arena/ArenaTables.h"

#include <cstdio>

#include "core/CGameParameter.h"
#include "core/ConfigMgr.h"

namespace arena {

const EntryKind* entryKind(int kind) {
    if (kind < 1 || kind > int(kEntryKinds.size()))
        return nullptr;
    // Kind 1 is index 0 and kind 6 is index 5, so the rows must stay in kind order.
    return &kEntryKinds[size_t(kind - 1)];
}

bool affords(const EntryKind& entry, const CGameParameter& save) {
    switch (entry.currency) {
        case EntryCurrency::Gold:
            return save.m_coinsNumber >= entry.cost;
        case EntryCurrency::Points:
            return save.m_huaFeiDian >= entry.cost;
        case EntryCurrency::Gems:
            return save.m_gemNumber >= entry.cost;
    }
    // Reached only by a value outside the three enumerators, which counts as not affordable.
    return false;
}

std::string rewardText(int kind) {
    const EntryKind* entry = entryKind(kind);
    if (!entry)
        return "";
    ConfigMgr* texts = ConfigMgr::instance();
    char line[256];
    std::snprintf(line, sizeof line, "%d%s  %d%s", entry->amount, texts->text(entry->currencyKey),
                  entry->score, texts->text("getscoreSucc"));
    return line;
}

}  // namespace arena
