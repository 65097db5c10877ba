/*
 * Puts long names together in one pass over the entries, made entirely by the constructor. Pieces
 * pile up in m_pieces until a short entry closes the run and receives the name, or until something
 * breaks the run and Abandon marks what was gathered. m_checksum and m_expected describe that live
 * run and mean something only while m_pieces is not empty. Deleted pieces run separately through
 * m_deleted, since their order numbers are gone. Results land in m_facts under the entry's own
 * index, so Facts only looks them up.
 */
#include "CLongNames.h"

#include <string>

#include "FatNames.h"
#include "FieldText.h"

using namespace fieldtext;

namespace {

constexpr std::size_t kName = 0;
constexpr std::size_t kAttributes = 11;
constexpr std::size_t kOrder = 0;
constexpr std::size_t kChecksum = 13;
constexpr std::uint8_t kLongName = 0x0F;
constexpr std::uint8_t kEnd = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kLastPiece = 0x40;
constexpr int kMostPieces = 20;

}  // namespace

CLongNames::CLongNames(const std::vector<DirectoryEntry>& entries, bool seesStart)
    : m_entries(entries), m_facts(entries.size())
{
    bool ended = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DirectoryEntry& entry = entries[i];
        // Set before the end test, so the end mark itself does not count as past the end. Entries
        // after it are still put together like the others.
        m_facts[i].afterEnd = ended;
        if (!entry.readable) {
            Abandon(Jp(u"途中のエントリを読めない"));
            m_deleted.clear();
            continue;
        }
        const std::uint8_t* e = entry.bytes;
        if (e[kName] == kEnd) {
            Abandon(Jp(u"短い名前のエントリがない (ディレクトリの終わり)"));
            m_deleted.clear();
            ended = true;
            continue;
        }
        // A name has at most 20 pieces, so from index 20 on its beginning would have to lie inside
        // the window, even when the window starts in mid-directory.
        if (e[kAttributes] == kLongName)
            Piece(i, seesStart || i >= kMostPieces);
        else
            Short(i);
    }
    // The window may stop before the short entry, so the pieces left over are dropped without
    // being called orphans.
    Abandon(Jp(u"短い名前のエントリが見えない"), true);
}

void CLongNames::Abandon(const CString& why, bool unknown)
{
    for (const std::size_t piece : m_pieces)
        if (m_facts[piece].orderProblem.IsEmpty() && !unknown)
            m_facts[piece].orderProblem = Jp(u"孤立した断片: ") + why;
    m_pieces.clear();
    m_expected = 0;
}

void CLongNames::Piece(std::size_t i, bool couldSeeStart)
{
    const std::uint8_t* e = m_entries[i].bytes;
    LongNameFacts& facts = m_facts[i];
    const std::uint8_t order = e[kOrder];
    if (order == kDeleted) {
        Abandon(Jp(u"後に削除された断片が続く"));
        // Deletion overwrote the order byte with 0xE5, so only the checksum can tell two names
        // apart: a different one starts a new run.
        if (!m_deleted.empty() && m_entries[m_deleted.back()].bytes[kChecksum] != e[kChecksum])
            m_deleted.clear();
        if (m_deleted.size() < static_cast<std::size_t>(kMostPieces))
            m_deleted.push_back(i);
        facts.pieceMeaning = Jp(u"削除された断片 (順序番号は失われた)");
        return;
    }
    m_deleted.clear();
    // Pieces are stored last first. A first order byte of 0x43 gives sequence 3 and m_expected 2;
    // pieces 2 and 1 must follow with the same checksum, which leaves m_expected at 0.
    const int sequence = order & 0x3F;
    facts.pieceMeaning = Jp(u"断片 ") + Decimal(static_cast<std::uint64_t>(sequence)) +
                         ((order & kLastPiece) != 0 ? Jp(u" (名前の最後)") : CString());
    if ((order & kLastPiece) != 0) {
        Abandon(Jp(u"次の名前が始まった"));
        if (sequence == 0 || sequence > kMostPieces) {
            facts.orderProblem = Jp(u"順序番号は 1 から 20 のはず");
            return;
        }
        m_pieces.push_back(i);
        m_checksum = e[kChecksum];
        m_expected = sequence - 1;
        return;
    }
    if (m_pieces.empty()) {
        // A piece whose name began before what could be read is not
        // known to be an orphan.
        if (couldSeeStart)
            facts.orderProblem = Jp(u"孤立した断片: 名前の最後の断片 (0x40) がない");
        else
            facts.pieceMeaning = Join(facts.pieceMeaning, Jp(u"名前の始まりは読めない"));
        return;
    }
    // A misfit condemns both sides: the gathered pieces become orphans and this one gets its own
    // reason, worked out before Abandon resets m_expected.
    if (sequence != m_expected || e[kChecksum] != m_checksum) {
        const CString why = sequence != m_expected
                                ? Jp(u"順序が違う (") + Decimal(static_cast<std::uint64_t>(m_expected)) + Jp(u" のはず)")
                                : Jp(u"前の断片とチェックサムが違う");
        Abandon(Jp(u"後の断片が合わない"));
        facts.orderProblem = why;
        return;
    }
    m_pieces.push_back(i);
    m_expected = sequence - 1;
}

void CLongNames::Short(std::size_t i)
{
    const std::uint8_t* e = m_entries[i].bytes;
    LongNameFacts& facts = m_facts[i];
    if (e[kName] == kDeleted) {
        Abandon(Jp(u"短い名前のエントリが削除されている"));
        // The checksum cannot be tested here because the first byte of the short name is lost,
        // hence the name is given as a guess.
        if (!m_deleted.empty()) {
            // Met last piece first: the name runs the other way.
            std::u16string units;
            for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it)
                fatnames::PieceUnits(m_entries[*it].bytes, units);
            facts.hasLongName = true;
            facts.longName = fatnames::UnitsText(units);
            facts.longNameMeaning = Jp(u"削除されたファイルの長い名前 (断片 ") + Decimal(m_deleted.size()) + Jp(u" 個、推定)");
        }
        m_deleted.clear();
        return;
    }
    m_deleted.clear();
    if (m_pieces.empty())
        return;
    // Anything but 0 means that piece 1 was not met just before this entry.
    if (m_expected != 0) {
        Abandon(Jp(u"断片が足りない"));
        return;
    }
    const std::uint8_t computed = fatnames::ShortNameChecksum(e + kName);
    std::u16string units;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it)
        fatnames::PieceUnits(m_entries[*it].bytes, units);
    facts.hasLongName = true;
    facts.longName = fatnames::UnitsText(units);
    facts.longNameMeaning = Jp(u"長い名前 (断片 ") + Decimal(m_pieces.size()) + Jp(u" 個)");
    // A wrong checksum does not withhold the name: it is shown with the problem, which is also
    // noted on each of its pieces.
    if (computed != m_checksum) {
        facts.longNameProblem = Jp(u"断片のチェックサムが短い名前と合わない: ") + StoredComputed(m_checksum, computed, 2);
        for (const std::size_t piece : m_pieces)
            m_facts[piece].checksumProblem = StoredComputed(m_checksum, computed, 2);
    }
    for (const std::size_t piece : m_pieces)
        m_facts[piece].pieceMeaning = Join(m_facts[piece].pieceMeaning, Jp(u"短い名前 ") + fatnames::ShortName(e));
    m_pieces.clear();
}
