#include "ui/qt/platform.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/codepage.hpp"
#include "ui/lifecycle.hpp"
#include "ui/qt/qt_text.hpp"
#include "ui/web_address.hpp"

namespace kovarra {

using qt::ToQt;

Text qt::DefaultMessageTitle() {
  return Gbk("信息：");
}

namespace {

// Room a window manager's frame takes from the title bar beside the title: the window's icon
// and its buttons, with some margin.
constexpr int kTitleBarRoom = 160;

// A box as wide as the title needs: Qt sizes a box by its text and buttons only, and a short
// text left a title of four characters cut short in the frame.
void FitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  const int width = title.horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

std::unique_ptr<QTranslator> qt::InstallDesktopTranslations() {
  auto translator = std::make_unique<QTranslator>();
  // QLocale() is the desktop's locale (LANG and the other locale variables) unless a default
  // has been set.
  if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return nullptr;
  }
  return translator;
}

int DesktopServices::ShowMessage(const Text& text, int style, const std::optional<Text>& title) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & 0xF0) {
    case kStyleCritical:
      icon = QMessageBox::Critical;
      break;
    case 32:
      icon = QMessageBox::Question;
      break;
    case 48:
      icon = QMessageBox::Warning;
      break;
    case kStyleInformation:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  // An empty title is no title: absent and empty texts are the same value.
  const Text& shownTitle = title && !title->empty() ? *title : qt::DefaultMessageTitle();
  QMessageBox box(icon, ToQt(shownTitle), ToQt(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("ShowMessage"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
  // The box has no owner, so nothing tells the desktop which window to give the keyboard back to:
  // the one the user was in gets it, with its focus where it was.
  const QPointer<QWidget> before = QApplication::activeWindow();
  box.exec();
  if (before && before->isVisible()) before->activateWindow();
  return 1;
}

void DesktopServices::OpenUrl(const Text& url) {
  const std::optional<std::string> encoded = WebAddress(url);
  if (!encoded) return;
  const QUrl address = QUrl::fromEncoded(QByteArray::fromStdString(*encoded), QUrl::StrictMode);
  if (address.isValid()) QDesktopServices::openUrl(address);
}

void DesktopServices::TerminateProgram(int exitCode) {
  RunExitActions();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace kovarra
