#include "mainwindow/search/FindDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mainwindow/ComponentBuild.h"
#include "platform/qt/ExceptionGuard.h"

namespace kiv {

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fdText"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    auto* all = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    edFindText = Named(new QLineEdit(this), "edFindText");
    label->setBuddy(edFindText);
    line->addWidget(label);
    line->addWidget(edFindText, 1);
    left->addLayout(line);
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    cbWholeWord =
        Named(new QCheckBox(QStringLiteral("Match &whole word only"), this), "cbWholeWord");
    cbMatchCase = Named(new QCheckBox(QStringLiteral("Match &case"), this), "cbMatchCase");
    checks->addWidget(cbWholeWord);
    checks->addWidget(cbMatchCase);
    options->addLayout(checks);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* dirs = new QHBoxLayout(direction);
    rbUp = Named(new QRadioButton(QStringLiteral("&Up"), direction), "rbUp");
    rbDown = Named(new QRadioButton(QStringLiteral("&Down"), direction), "rbDown");
    rbDown->setChecked(true);
    dirs->addWidget(rbUp);
    dirs->addWidget(rbDown);
    options->addWidget(direction);
    left->addLayout(options);
    all->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    btnFind = Named(new QPushButton(QStringLiteral("&Find Next"), this), "btnFind");
    btnFind->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    buttons->addWidget(btnFind);
    buttons->addWidget(btnCancel);
    buttons->addStretch(1);
    all->addLayout(buttons);
    connect(btnFind, &QPushButton::clicked, this, [this] {
        GuardCall([this] {
            if (OnFind) OnFind(this);
        });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto enable = [this] { btnFind->setEnabled(!edFindText->text().isEmpty()); };
    connect(edFindText, &QLineEdit::textChanged, this, enable);
    enable();
}

QString TFindDialog::FindText() const { return edFindText->text(); }
void TFindDialog::SetFindText(const QString& text) { edFindText->setText(text); }
TFindOptions TFindDialog::Options() const {
    return {cbMatchCase->isChecked(), cbWholeWord->isChecked()};
}
bool TFindDialog::Up() const { return rbUp->isChecked(); }

void TFindDialog::done(int r) {
    QDialog::done(r);
    GuardCall([this] {
        if (OnClose) OnClose(this);
    });
}

}  // namespace kiv
