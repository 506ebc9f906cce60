#include "pad/previewpane.h"

#include "letter/editor.h"
#include "letter/paper.h"
#include "letter/rules.h"
#include "pad/fields.h"
#include "pad/pagepreview.h"
#include "pad/plainshaping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace pad {

QString overOneCard(const letter::Letter &letter, const typeset::Document &document)
{
    if (letter.paper != letter::Paper::Hagaki || document.pages.size() <= 1)
        return {};
    return QStringLiteral("はがき1枚に収まりません（%1枚になります）。").arg(document.pages.size());
}

PreviewPane::PreviewPane(letter::Editor &editor, typeset::Renderer &renderer, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_renderer(renderer)
{
    // Every change of one turn of the event loop makes one layout, after the fields are drawn.
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setSingleShot(true);
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &PreviewPane::refresh);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildSettings());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("previews"));
    // Sheets one below the other, in a view that scrolls down them.
    const auto sheets = [this](PagePreview *preview, const char *name, const QString &tab) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QLatin1StringView(name));
        scroll->setWidget(preview);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tabs->addTab(scroll, tab);
        return scroll;
    };
    m_pages = new PagePreview;
    connect(m_pages, &PagePreview::firstPainted, this, &PreviewPane::refresh);
    connect(m_pages, &PagePreview::zoomRequested, this, &PreviewPane::zoom);
    m_pageScroll = sheets(m_pages, "pageScroll", QStringLiteral("便箋"));
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("preview"));
    m_text->setAccessibleName(QStringLiteral("貼り付ける文面"));
    m_text->setReadOnly(true);
    m_text->setUndoRedoEnabled(false);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    breakLongRuns(m_text);
    m_tabs->addTab(m_text, QStringLiteral("貼り付ける文面"));
    // The envelope's front above its back.
    m_envelope = new PagePreview;
    m_envelope->setObjectName(QStringLiteral("envelopePreview"));
    m_envelope->setAccessibleName(QStringLiteral("封筒のプレビュー"));
    m_envelopeScroll = sheets(m_envelope, "envelopeScroll", QStringLiteral("封筒"));
    connect(m_tabs, &QTabWidget::currentChanged, this, &PreviewPane::showShownTab);
    column->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &text, void (PreviewPane::*signal)()) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1StringView(name));
        connect(b, &QPushButton::clicked, this, signal);
        buttons->addWidget(b);
        return b;
    };
    button("print", QStringLiteral("印刷…"), &PreviewPane::printRequested);
    button("savePdf", QStringLiteral("PDFに保存…"), &PreviewPane::savePdfRequested);
    buttons->addStretch(1);
    button("copyLetter", QStringLiteral("手紙をコピー"), &PreviewPane::copyRequested)
        ->setToolTip(QStringLiteral("Ctrl+Shift+C"));
    column->addLayout(buttons);
}

QWidget *PreviewPane::buildSettings()
{
    auto *row = new QWidget;
    auto *settings = new QHBoxLayout(row);
    settings->setContentsMargins(0, 0, 0, 0);
    const auto choice = [&](const char *name, const QString &label, const QString &mnemonic,
                            const QStringList &items) {
        auto *box = new QComboBox;
        box->setObjectName(QLatin1StringView(name));
        box->addItems(items);
        auto *caption = new QLabel(label + QStringLiteral("(&") + mnemonic + u')');
        caption->setBuddy(box);
        box->setAccessibleName(label);
        settings->addWidget(caption);
        settings->addWidget(box);
        return box;
    };
    // In the order of letter::Direction and letter::Paper.
    m_direction = choice("direction", QStringLiteral("書き方"), QStringLiteral("W"),
                         {QStringLiteral("縦書き"), QStringLiteral("横書き")});
    QStringList papers;
    for (const letter::PaperRow &row : letter::papers)
        papers.append(row.name.toString());
    m_paper = choice("paper", QStringLiteral("用紙"), QStringLiteral("Y"), papers);
    m_rules = new QCheckBox(QStringLiteral("罫線(&L)"));
    m_rules->setObjectName(QStringLiteral("rules"));
    settings->addWidget(m_rules);
    settings->addStretch(1);
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    settings->addWidget(m_pageCount);
    connect(m_direction, &QComboBox::activated, this,
            [this](int index) { m_editor.setDirection(letter::Direction(index)); });
    connect(m_paper, &QComboBox::activated, this,
            [this](int index) { m_editor.setPaper(letter::Paper(index)); });
    connect(m_rules, &QCheckBox::clicked, &m_editor, &letter::Editor::setRules);
    return row;
}

void PreviewPane::showLetter()
{
    const letter::Letter &l = m_editor.letter();
    m_direction->setCurrentIndex(int(l.direction));
    m_paper->setCurrentIndex(int(l.paper));
    m_rules->setChecked(l.rules);
    if (m_tabs->currentWidget() == m_text)
        showText(m_text, letter::plainText(m_editor.letter()));
    if (m_laidOut)
        m_layoutTimer->start();
}

void PreviewPane::showShownTab()
{
    if (m_tabs->currentWidget() == m_text)
        showText(m_text, letter::plainText(m_editor.letter()));
    else if (m_tabs->currentWidget() == m_envelopeScroll)
        layOutEnvelope();
}

void PreviewPane::refresh()
{
    layOut();
    if (m_tabs->currentWidget() == m_envelopeScroll)
        layOutEnvelope();
}

typeset::Renderer &PreviewPane::renderer()
{
    if (!m_laidOut) {
        m_laidOut = true;
        if (!m_renderer.face()->isValid())
            emit message(m_renderer.face()->error());
    }
    return m_renderer;
}

bool PreviewPane::showsEnvelope() const
{
    return m_tabs->currentWidget() == m_envelopeScroll;
}

const typeset::Document &PreviewPane::layOutEnvelope()
{
    m_envelope->setDocument(renderer().envelope(m_editor.letter()));
    return m_envelope->document();
}

const typeset::Document &PreviewPane::layOut()
{
    m_layoutTimer->stop();
    const QString before = m_pages->document().text;
    m_pages->setDocument(renderer().letter(m_editor.letter()));
    // The scroll range takes the new page count only once the layout has run.
    QTimer::singleShot(0, m_pages, [this, before] { showChangedSheet(before); });
    const QString over = overOneCard(m_editor.letter(), m_pages->document());
    m_pageCount->setText(QStringLiteral("%1 枚").arg(m_pages->document().pages.size()) +
                         (over.isEmpty() ? QString() : u'\u3000' + over));
    return m_pages->document();
}

void PreviewPane::zoom(int steps)
{
    const int width = m_pages->pageArea(0).width();
    m_pages->setPageWidth(std::clamp(int(width * std::pow(1.25, steps)), 120, 4000));
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void PreviewPane::showWholeSheet()
{
    const QRect shown(-m_pages->pos(), m_pageScroll->viewport()->size());
    fitSheet(m_pages->pageAt(shown.center().y()), 4);
}

int PreviewPane::wholeSheetWidth() const
{
    // Measured from the view without scroll bars, not from the pages as they are now: what a
    // zoom left must not change what one press gives.
    QSize view = m_pageScroll->maximumViewportSize();
    // More than the view holds, down the sheets: the vertical scroll bar takes its room.
    if (m_pages->document().pages.size() > 1)
        view.rwidth() -= m_pageScroll->verticalScrollBar()->sizeHint().width();
    return m_pages->pageWidthToShow(view);
}

void PreviewPane::fitSheet(int sheet, int rounds)
{
    const int width = wholeSheetWidth();
    m_pages->setPageWidth(width);
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The pages' new width can move the splitter beside them, and with it the view: fitted
    // again until it holds, then scrolled to the sheet that was in the middle of the view.
    QTimer::singleShot(0, m_pages, [this, sheet, rounds, width] {
        if (rounds > 1 && wholeSheetWidth() != width) {
            fitSheet(sheet, rounds - 1);
            return;
        }
        m_pageScroll->horizontalScrollBar()->setValue(0);
        m_pageScroll->verticalScrollBar()->setValue(m_pages->pageArea(sheet).top() -
                                                    m_pages->pageArea(0).top());
    });
}

void PreviewPane::showChangedSheet(const QString &before)
{
    const typeset::Document &document = m_pages->document();
    const QString &after = document.text;
    if (before.isEmpty() || before == after)
        return;
    // The sheet of the first character that changed, where the writer's caret is.
    const qsizetype head = letter::textChange(before, after).head;
    qsizetype page = document.pages.size() - 1;
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        const QList<typeset::Glyph> &glyphs = document.pages[i].glyphs;
        if (std::any_of(glyphs.begin(), glyphs.end(),
                        [head](const typeset::Glyph &glyph) { return glyph.source >= head; })) {
            page = i;
            break;
        }
    }
    const QRect sheet = m_pages->pageArea(int(std::max<qsizetype>(0, page)));
    const QRect shown(-m_pages->pos(), m_pageScroll->viewport()->size());
    if (!shown.intersects(sheet))
        m_pageScroll->verticalScrollBar()->setValue(sheet.top());
}

} // namespace pad
