#include "tools/RepairJudging.h"

#include <QFileInfo>

#include "platform/PathFacts.h"
#include "store/FolderPresence.h"

namespace RepairJudging {

namespace {

using RepairMatching::Matched;
using RepairMatching::NamedFolder;

void judgePageStore(const Matched &matched, const RepairMatching::StoreFolder &pages, Judged &judged)
{
    const qint64 named = matched.storeFound + matched.storeMissing.size();
    judged.pageStoreThere =
        pages.looked() && FolderPresence::isThere(pages.listing.path, {named, matched.storeOwn ? 1 : 0});
    if (judged.pageStoreThere || matched.storeMissing.isEmpty()) {
        judged.gone = matched.storeMissing;
    } else {
        judged.skipped += matched.storeMissing.size();
        if (pages.looked() && !pages.listing.missing)
            judged.unavailable.append(
                FolderPresence::pageStoreMessage(pages.listing.path, matched.storeMissing.size()));
    }
    // Files of a page store on another disk than the archive's are not filed.
    if (judged.pageStoreThere) {
        judged.unnamed = matched.storeUnnamed;
    } else if (!matched.storeUnnamed.isEmpty()) {
        judged.left += matched.storeUnnamed.size();
        judged.unavailable.append(leftText(pages.listing.path, matched.storeUnnamed.size()));
    }
}

// A bucket folder that is a link is judged by its own rows: while it is
// not there they are kept, and nothing through it is deleted.
void judgeLinkedBuckets(const Matched &matched, Judged &judged)
{
    for (const RepairMatching::LinkedBucket &link : matched.linkedBuckets) {
        if (FolderPresence::isThere(link.path, {link.named, link.own})) {
            judged.gone += link.missing;
            continue;
        }
        judged.skipped += link.missing.size();
        // A link to a disk that is gone says nothing, as a missing folder.
        if (QFileInfo(link.path).isDir())
            judged.unavailable.append(
                FolderPresence::pageStoreMessage(PathFacts::resolvedPath(link.path), link.named));
    }
}

} // namespace

Judged judge(const Matched &matched, const RepairMatching::StoreFolder &pages)
{
    Judged judged;
    judged.skipped = matched.skipped;
    judgePageStore(matched, pages, judged);
    judgeLinkedBuckets(matched, judged);
    for (const QString &folder : matched.folderOrder) {
        const NamedFolder &place = matched.folders.value(folder);
        if (place.missing.isEmpty())
            continue;
        if (FolderPresence::isThere(folder, matched.tally.of(folder))) {
            judged.gone += place.missing;
            continue;
        }
        judged.skipped += place.missing.size();
        if (place.storagePages > 0 && QFileInfo(folder).isDir())
            judged.unavailable.append(FolderPresence::storageMessage(folder, place.storagePages));
    }
    return judged;
}

QString leftText(const QString &folder, qint64 files)
{
    const QString count = files == 1 ? QStringLiteral("1 page file without a page was left")
                                     : QStringLiteral("%1 page files without a page were left").arg(files);
    return count
        + QStringLiteral(" in \"%1\": the folder holds none of its pages' files, so it may be another disk.")
              .arg(folder);
}

} // namespace RepairJudging
