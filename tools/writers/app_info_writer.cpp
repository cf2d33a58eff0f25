#include "tools/writers/app_info_writer.h"

RVariant appInfoTree(const AppInfo& info) {
    const RVariant version(info.version);
    const RVariant kqlibVersion(info.kqlibVersion);
    RVariant tree;
    tree.setEmptyTable();
    // A string or a table that heap 0 could not supply is null. A tree missing a value would
    // still encode, so it is refused here rather than saved incomplete.
    if (!tree.isTable() || !version.isString() || !kqlibVersion.isString())
        return RVariant();
    tree.set(u"version", version);
    tree.set(u"version_kqlib", kqlibVersion);
    tree.set(u"netPlayVersionId", RVariant(info.netPlayVersionId));
    return tree.tableSize() == 3 ? tree : RVariant();
}

RRef<RMemBlock> writeAppInfoDocument(const AppInfo& info, DocumentForm form) {
    return encodeDocument(appInfoTree(info), form);
}
