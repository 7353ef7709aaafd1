/*
 * Keeps a short, newest-first list of absolute file paths and copies it to and from numbered
 * settings entries. Load replaces the list in memory and Add reorders it there, so a change lasts
 * beyond the session only when Save follows.
 */
#include "app/recentfilelist.h"

#include <QFileInfo>
#include <QSettings>

namespace lom {

namespace {
const QString kGroup = QStringLiteral("Recent File List");

QString Key(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}
}  // namespace

void RecentFileList::Load(QSettings& settings) {
    files_.clear();
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(Key(i)).toString();
        if (!path.isEmpty() && !files_.contains(path)) files_ << path;
    }
    settings.endGroup();
}

void RecentFileList::Save(QSettings& settings) const {
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        // Slots past the end of the list are removed, or entries of a longer list saved earlier
        // would come back at the next Load.
        if (i < files_.size())
            settings.setValue(Key(i), files_[i]);
        else
            settings.remove(Key(i));
    }
    settings.endGroup();
}

void RecentFileList::Add(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    files_.removeAll(full);
    files_.prepend(full);
    while (files_.size() > kSize) files_.removeLast();
}

}  // namespace lom
