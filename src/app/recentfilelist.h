// The list of the four drawings opened last, kept in the settings between sessions.
#pragma once

#include <QStringList>

class QSettings;

namespace lom {

class RecentFileList {
  public:
    static constexpr int kSize = 4;

    // Group "Recent File List", entries "File1" to "File4", newest first.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // Puts a path at the front; an older entry of the same file moves up.
    void Add(const QString& path);
    const QStringList& Files() const { return files_; }

  private:
    QStringList files_;
};

}  // namespace lom
