#pragma once

#include <QObject>
#include <functional>

namespace braxo {

// Calls back when the machine wakes from sleep (logind's PrepareForSleep(false) on the system
// bus). Without a system bus it simply never fires.
class ResumeWatcher final : public QObject {
    Q_OBJECT
public:
    explicit ResumeWatcher(std::function<void()> onResume, QObject* parent = nullptr);

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    std::function<void()> m_onResume;
};

}  // namespace braxo
