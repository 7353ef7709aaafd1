// One QApplication for all GUI tests, on the offscreen platform, with settings kept in a
// scratch directory instead of the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/lomapp.h"
#include "app/lomapplication.h"

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// The offscreen platform warns about every window feature it lacks (size hints, raising,
// keyboard grabs); that says nothing about the program.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (g_defaultHandler) g_defaultHandler(type, context, message);
}

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        config_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
        g_defaultHandler = qInstallMessageHandler(QuietHandler);
        app_ = std::make_unique<lom::LomApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        config_.reset();
    }

  private:
    int argc_ = 1;
    char name_[16] = "app_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<lom::LomApplication> app_;
};

// Every test starts with a window that was never closed: no size, docks or zoom left by an
// earlier test.
class ForgetWindow : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings(QString::fromLatin1(lom::CLomApp::OrganizationName()),
                  QString::fromLatin1(lom::CLomApp::ApplicationName()))
            .remove(QStringLiteral("Window"));
    }
};

[[maybe_unused]] const bool kForgetWindow = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetWindow);
    return true;
}();

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
