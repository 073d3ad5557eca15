// The About box.
#include "shell/ui/about_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/window_placement_qt.h"
#include "shell/ui/main_frame.h"

namespace qv {

void showAboutBox(QWidget* parent) {
    showAboutBox(parent, {});
}

void showAboutBox(QWidget* parent, const std::function<void(QWidget*)>& windowLookup,
                  const std::string& windowAccess) {
    QDialog box(parent);
    box.setObjectName("About");
    box.setWindowTitle("About " + QString::fromUtf8(kProductName.data(), kProductName.size()));
    auto* icon = new QLabel(&box);
    icon->setPixmap(QIcon(":/shell/icons/tray_ico.svg").pixmap(64, 64));
    auto* text = new QLabel(&box);
    QString html = QString(
                       "<h2>%1</h2><p>Version 1.7</p><p>A personal scheduler and desktop "
                       "automation tool.</p>")
                       .arg(QString::fromUtf8(kProductName.data(), kProductName.size()));
    if (!windowAccess.empty()) {
        html += QString("<p>Window access: %1</p>").arg(QString::fromStdString(windowAccess));
    }
    text->setText(html);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    if (windowLookup) {
        QPushButton* lookup =
            buttons->addButton(QStringLiteral("Window &Lookup..."), QDialogButtonBox::ActionRole);
        lookup->setToolTip(QStringLiteral("The window titles remembered while monitoring windows"));
        QObject::connect(lookup, &QPushButton::clicked, &box,
                         [&box, &windowLookup] { windowLookup(&box); });
    }
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    box.setFixedSize(box.sizeHint());
    restorePlacement(&box, "About");
    box.exec();
    savePlacement(&box, "About");
}

}  // namespace qv
