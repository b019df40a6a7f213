// The browser pane on Qt WebEngine, built as a module of its own (see WebEngineModule.h).
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QPrinter>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include "platform/qt/BrowserPane.h"
#include "platform/qt/WebEngineModule.h"

namespace kiv {
namespace {

// Refuses what would leave the pane: programs' own schemes, which the engine would hand
// to the desktop to start a program.
class TKivWebPage : public QWebEnginePage {
public:
    TKivWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    std::function<void(const QString&)> BeforeNavigate;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!IsBrowsableScheme(url.scheme())) return false;
        if (isMainFrame && BeforeNavigate) BeforeNavigate(url.toString());
        return true;
    }
    // A page's new window opens in the pane itself.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

// The page's view draws through OpenGL. Put into the main window, it would make Qt re-create
// that window with an OpenGL surface: the whole window vanishes and comes back as a new X
// window. On X the view lives instead in a window of its own (the holder), born with an
// OpenGL surface, shown in the pane as the child of a plain window (the host) that a window
// container places over the pane. With the host between them the holder takes the keyboard
// focus itself (a window directly inside a widget window hands focus and keys to the outer
// one), and Qt still counts the main window active, so its shortcuts work from the page.
// The page keeps the keys until a control of the window takes the focus, as the view did
// inside the window: when the window manager or a switch back to the window focuses the main
// window, they go back to the page, and when the pane hides they go on to the next control.
class TPageWindow : public QObject {
public:
    explicit TPageWindow(QWidget* parent) : holder_(new QWidget()), host_(new QWindow()) {
        holder_->setObjectName(QStringLiteral("WebBrowserWindow"));
        auto* fill = new QVBoxLayout(holder_);
        fill->setContentsMargins(0, 0, 0, 0);
        // A render-to-texture child when the window is made gives it the OpenGL surface that
        // the view's own child, made with the first page, would have Qt re-create it for.
        {
            QQuickWidget surfaceHint(holder_);
            holder_->resize(1, 1);
            holder_->winId();
        }
        host_->setObjectName(QStringLiteral("WebBrowserHost"));
        container_ = QWidget::createWindowContainer(host_, parent);
        container_->setObjectName(QStringLiteral("pnlWebPage"));
        // Tab never lands on the page: it takes the focus by a click, as the view did.
        container_->setFocusPolicy(Qt::NoFocus);
        holder_->windowHandle()->setParent(host_);
        qApp->installEventFilter(this);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
                         [this](QWindow* window) { FocusWindowChanged(window); });
    }
    ~TPageWindow() override {
        // The holder's window is the host's child: it goes first, then the container takes
        // the host with it.
        delete holder_.data();
        delete container_.data();
    }
    QWidget* Holder() const { return holder_; }
    QWidget* Container() const { return container_; }
    void Show(QWidget* view) {
        holder_->layout()->addWidget(view);
        holder_->show();
    }

    // Windows inside widget windows: X has them; the offscreen platform of the tests has none
    // (nor an X window to re-create), and there the view goes into the pane itself.
    static bool Possible() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!holder_ || !container_) return false;
        switch (event->type()) {
        case QEvent::Quit:
            // Qt ends the program only once it could close every shown window, and a window
            // inside another cannot be closed: the page goes first.
            holder_->hide();
            break;
        case QEvent::PlatformSurface:
            // The host goes (the main window's widgets go before the pane): the page's window
            // leaves it first, so that the host does not take it along behind the holder.
            if (watched == host_ &&
                static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                    QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                holder_->hide();
                holder_->windowHandle()->setParent(nullptr);
            }
            break;
        case QEvent::Resize:
            if (watched == container_)
                holder_->setGeometry(QRect(QPoint(0, 0), container_->size()));
            break;
        case QEvent::MouseButtonPress:
            if (watched == holder_->windowHandle()) Activate();
            break;
        case QEvent::FocusIn:
            // A control of the window takes the keys from the page; a window's activation
            // does not (it gives back the control that had them before).
            if (watched != container_ && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == container_->window() &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                pageHasKeys_ = false;
            break;
        case QEvent::Hide:
            if (watched == container_ && pageHasKeys_) {
                pageHasKeys_ = false;
                FocusNextControl();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    void Activate() {
        QWindow* page = holder_->windowHandle();
        if (page && container_->isVisible() && QGuiApplication::focusWindow() != page)
            page->requestActivate();
    }
    void FocusWindowChanged(QWindow* window) {
        if (!holder_ || !container_ || !window) return;
        if (window == holder_->windowHandle()) pageHasKeys_ = true;
        else if (pageHasKeys_ && window == container_->window()->windowHandle()) Activate();
    }
    // The pane went while the page had the keys: the next control that Tab reaches has them.
    void FocusNextControl() {
        for (QWidget* w = container_->nextInFocusChain(); w && w != container_;
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
                w->window() == container_->window()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
    }

    QPointer<QWidget> holder_;
    QWindow* host_;
    QPointer<QWidget> container_;
    // The page has the keys: focused by a click and no control of the window focused since.
    bool pageHasKeys_ = false;
};

class TWebEnginePane : public TBrowserPane {
public:
    TWebEnginePane(QWidget* parent, TWebEngineHost host)
        : host_(std::move(host)),
          window_(TPageWindow::Possible() ? std::make_unique<TPageWindow>(parent) : nullptr),
          view_(new QWebEngineView(window_ ? window_->Holder() : parent)),
          // Off the record: nothing of the pages is kept on disk. It outlives the page.
          profile_(new QWebEngineProfile()),
          page_(new TKivWebPage(profile_, view_)) {
        view_->setObjectName(QStringLiteral("WebBrowser"));
        view_->setPage(page_);
        view_->setFocusPolicy(Qt::ClickFocus);
        page_->BeforeNavigate = [this](const QString& url) { Fire(OnBeforeNavigate, url); };
        QObject::connect(page_, &QWebEnginePage::titleChanged, view_,
                         [this](const QString& t) { Fire(OnTitleChange, t); });
        QObject::connect(page_, &QWebEnginePage::linkHovered, view_,
                         [this](const QString& url) { Fire(OnStatusTextChange, url); });
        QObject::connect(page_, &QWebEnginePage::loadStarted, view_, [this] {
            busy_ = true;
            CommandStates();
        });
        QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            busy_ = false;
            CommandStates();
            if (OnDocumentComplete) OnDocumentComplete(ok);
        });
        QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this] { CommandStates(); });
        // A renderer that died (out of memory, killed) leaves the pane empty, not the program.
        QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status == QWebEnginePage::NormalTerminationStatus) return;
                             busy_ = false;
                             CommandStates();
                             Fire(OnStatusTextChange,
                                  QStringLiteral("The page stopped: its renderer ended"));
                         });
        if (window_) window_->Show(view_);
    }

    ~TWebEnginePane() override {
        // The view and its page before the profile they use, then the window that held it.
        delete view_.data();
        delete profile_;
        window_.reset();
    }

    QWidget* Widget() override { return window_ ? window_->Container() : view_.data(); }
    void Navigate(const QString& address) override {
        view_->setUrl(QUrl::fromUserInput(address.trimmed()));
    }
    void GoBack() override { view_->back(); }
    void GoForward() override { view_->forward(); }
    void Stop() override { view_->stop(); }
    void Refresh() override { view_->reload(); }
    void Print() override {
        if (!host_.PrinterForPrint) return;
        if (QPrinter* printer = host_.PrinterForPrint()) view_->print(printer);
    }
    bool Busy() const override { return busy_; }
    QString LocationURL() const override {
        const QUrl u = page_->url();
        return u.isEmpty() || u.scheme() == QLatin1String("about") ? QString() : u.toString();
    }
    QString LocationName() const override {
        return LocationURL().isEmpty() ? QString() : page_->title();
    }

private:
    void CommandStates() {
        if (!OnCommandStateChange) return;
        OnCommandStateChange(kCommandUpdate, busy_);
        OnCommandStateChange(kCommandForward, page_->history()->canGoForward());
        OnCommandStateChange(kCommandBack, page_->history()->canGoBack());
    }

    TWebEngineHost host_;
    // Null where the view goes into the pane itself.
    std::unique_ptr<TPageWindow> window_;
    // Owned by the holder (or the pane) until the pane goes.
    QPointer<QWebEngineView> view_;
    QWebEngineProfile* profile_;
    TKivWebPage* page_;
    bool busy_ = false;
};

// The engine draws through Qt Quick, and its GPU thread shares textures with Qt Quick's
// OpenGL context through the application's global share context; without that context the
// first view crashes. An application that links the engine gets the context when its
// application object is made; loaded later, as here, the engine leaves it to us:
// QtWebEngineQuick::initialize makes the context and sets Qt::AA_ShareOpenGLContexts,
// which Qt accepts after the application object exists as long as no OpenGL context was
// made before (the program's windows paint in software until now). Qt Quick is told to
// draw with OpenGL, as the engine's own early set-up would have said.
void InitialiseOnce() {
    static const bool done = [] {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        QtWebEngineQuick::initialize();
        return true;
    }();
    (void)done;
}

}  // namespace
}  // namespace kiv

extern "C" Q_DECL_EXPORT kiv::TBrowserPane* KivMakeWebEnginePane(QWidget* parent,
                                                                 const kiv::TWebEngineHost& host) {
    kiv::InitialiseOnce();
    return new kiv::TWebEnginePane(parent, host);
}
