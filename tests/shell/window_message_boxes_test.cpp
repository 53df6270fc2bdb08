// The message boxes the user sees: their title and text.
#include "tests/shell/window_test_registry.h"

#include "shell/core/product_profile.h"
#include "shell/window/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace k3::test {

namespace {

struct SeenBox {
    QString title;
    QString text;
};

// Waits up to ten seconds for the next message box, notes its title and text and closes it.
void closeNextBox(const std::shared_ptr<SeenBox>& seen, int attemptsLeft = 200) {
    QTimer::singleShot(50, [seen, attemptsLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (attemptsLeft > 1) closeNextBox(seen, attemptsLeft - 1);
            return;
        }
        *seen = {box->windowTitle(), box->text()};
        box->accept();
    });
}

}  // namespace

class WindowMessageBoxesTest final : public QObject {
    Q_OBJECT

private slots:
    // The plan name's failed range check is the first box a product can show; it already
    // carries the product's name.
    void boxWhileMakingTheProfileHasTheProductsTitle() {
        QtMessageBoxes boxes;
        const auto seen = std::make_shared<SeenBox>();
        closeNextBox(seen);
        const ProductProfile profile =
            makeProductProfile("前三产品", "前三产品", 2113, "前三直选注", "1.41", "", false, boxes);
        QCOMPARE(seen->text, QStringLiteral("正则搜索失败！"));
        QCOMPARE(seen->title, QStringLiteral("前三产品"));
        QVERIFY(profile.betPrefix.empty());
    }
};

K3_WINDOW_TEST(WindowMessageBoxesTest);

}  // namespace k3::test

#include "window_message_boxes_test.moc"
