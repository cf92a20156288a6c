/*
 * Answers what the printers offer and keeps the chosen printer, paper, bin and media type in step
 * with those answers. The public questions go through HeldAnswer, which calls the backend's Ask
 * methods each time, or once per question while an AnswersHeld object lives. Select methods that
 * can fail leave the selection alone when they return false. A printer should be selected first,
 * since that may replace the paper, bin and media type chosen before. The qor functions at the end
 * own the one device the process shares.
 */
#include "platform/report/TPrinterDevice.h"
#include "platform/report/QtPrinterDevice.h"
#include "platform/ui/CurrentPrinter.h"
#include <QPageSize>
#include <map>
#include <optional>

// What the backend answered while held, by question and printer.
struct TPrinterDevice::HeldAnswers {
    // An optional tells an empty answer from a question not yet asked, so a machine without
    // printers is asked only once too.
    std::optional<QStringList> printers;
    std::optional<QString> defaultPrinter;
    std::map<QString, QList<TPrinterPaper>> papers;
    std::map<QString, QList<TPrinterBin>> bins;
    std::map<QString, QMarginsF> margins;  // by printer and paper
    std::map<QString, bool> duplex;
    std::map<QString, QStringList> mediaTypes;
};

namespace {

// The answer kept for the key, asked for and kept the first time; asked each time when nothing is
// held. A question that fails keeps nothing.
template <class Answer, class Ask>
Answer HeldAnswer(std::map<QString, Answer>* kept, const QString& key, Ask ask)
{
    if (!kept)
        return ask();
    const auto found = kept->find(key);
    if (found != kept->end())
        return found->second;
    return kept->emplace(key, ask()).first->second;
}

template <class Answer, class Ask>
Answer HeldAnswer(std::optional<Answer>* kept, Ask ask)
{
    if (!kept)
        return ask();
    if (!*kept)
        *kept = ask();
    return **kept;
}

}  // namespace

TPrinterDevice::TPrinterDevice() = default;

TPrinterDevice::~TPrinterDevice()
{
    // A hold that outlives the device finds null here and leaves the destroyed members alone.
    for (AnswersHeld* hold : holds_)
        hold->device_ = nullptr;
}

TPrinterDevice::AnswersHeld::AnswersHeld(TPrinterDevice& device) : device_(&device)
{
    // Only the first hold starts an empty store; a nested one shares the answers already kept.
    if (device_->holds_.empty())
        device_->held_ = std::make_unique<HeldAnswers>();
    device_->holds_.push_back(this);
}

TPrinterDevice::AnswersHeld::~AnswersHeld()
{
    if (!device_)
        return;
    // Holds may end in any order. The store goes when none is left, and the next question reaches
    // the backend again.
    std::erase(device_->holds_, this);
    if (device_->holds_.empty())
        device_->held_.reset();
}

QStringList TPrinterDevice::Printers() const
{
    // A const method can still fill the store, since held_ only points to it. While answers are
    // held, a printer added to the machine is not noticed.
    return HeldAnswer(held_ ? &held_->printers : nullptr, [this] { return AskPrinters(); });
}

QString TPrinterDevice::DefaultPrinter() const
{
    return HeldAnswer(held_ ? &held_->defaultPrinter : nullptr, [this] { return AskDefaultPrinter(); });
}

QList<TPrinterPaper> TPrinterDevice::PapersOf(const QString& printer) const
{
    return HeldAnswer(held_ ? &held_->papers : nullptr, printer, [&] { return AskPapersOf(printer); });
}

QList<TPrinterBin> TPrinterDevice::BinsOf(const QString& printer) const
{
    return HeldAnswer(held_ ? &held_->bins : nullptr, printer, [&] { return AskBinsOf(printer); });
}

QMarginsF TPrinterDevice::MarginsOf(const QString& printer, const TPrinterPaper& paper) const
{
    // The margins depend on the paper too, so its name, code and size join the key, each on its
    // own line: Office, Letter, 1, 8.5x11.
    const QString key = printer + QLatin1Char('\n') + paper.Name + QLatin1Char('\n') + QString::number(paper.Code) +
                        QLatin1Char('\n') + QString::number(paper.Size.width()) + QLatin1Char('x') +
                        QString::number(paper.Size.height());
    return HeldAnswer(held_ ? &held_->margins : nullptr, key, [&] { return AskMarginsOf(printer, paper); });
}

bool TPrinterDevice::CanDuplexOf(const QString& printer) const
{
    return HeldAnswer(held_ ? &held_->duplex : nullptr, printer, [&] { return AskCanDuplexOf(printer); });
}

QStringList TPrinterDevice::MediaTypesOf(const QString& printer) const
{
    return HeldAnswer(held_ ? &held_->mediaTypes : nullptr, printer, [&] { return AskMediaTypesOf(printer); });
}

bool TPrinterDevice::SelectPrinter(const QString& name)
{
    if (name.isEmpty() || !Printers().contains(name))
        return false;
    printer_ = name;
    // The paper stays only when name, code and size together match a listed one. A printer that
    // lists no papers leaves it as it is.
    const QList<TPrinterPaper> papers = PapersOf(name);
    if (!papers.isEmpty() && !papers.contains(paper_))
        paper_ = papers.first();
    const QList<TPrinterBin> bins = BinsOf(name);
    bin_ = bins.isEmpty() ? TPrinterBin() : bins.first();
    if (!MediaTypesOf(name).contains(mediaType_))
        mediaType_.clear();
    return true;
}

bool TPrinterDevice::SelectDefaultPrinter()
{
    if (HasPrinter())
        return true;
    // The printer last chosen in a print dialog comes before the system's default.
    if (SelectPrinter(qor::CurrentPrinterName()))
        return true;
    const QString name = DefaultPrinter();
    // Without a default the first installed printer is taken; without any printer the name stays
    // empty and SelectPrinter refuses it.
    return SelectPrinter(name.isEmpty() && !Printers().isEmpty() ? Printers().first() : name);
}

QList<TPrinterPaper> TPrinterDevice::Papers() const
{
    // With printers installed but none selected the list is empty, so SelectPaper and
    // SelectPaperCode fail then.
    if (HasPrinter())
        return PapersOf(printer_);
    return AnyPrinterInstalled() ? QList<TPrinterPaper>() : StandardPapers();
}

QList<TPrinterPaper> TPrinterDevice::StandardPapers()
{
    QList<TPrinterPaper> papers;
    for (const QPageSize::PageSizeId id :
         {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid, QPageSize::A4, QPageSize::A5,
          QPageSize::Comm10E, QPageSize::EnvelopeMonarch, QPageSize::DLE, QPageSize::C5E}) {
        const QPageSize size(id);
        papers.append(TPrinterPaper{size.name(), size.windowsId(), size.size(QPageSize::Inch)});
    }
    return papers;
}

bool TPrinterDevice::SelectPaper(const QString& name)
{
    for (const TPrinterPaper& paper : Papers())
        if (paper.Name == name) {
            paper_ = paper;
            return true;
        }
    return false;
}

bool TPrinterDevice::SelectPaperCode(int code)
{
    for (const TPrinterPaper& paper : Papers())
        if (paper.Code == code) {
            paper_ = paper;
            return true;
        }
    return false;
}

void TPrinterDevice::SelectCustomPaper(QSizeF inches)
{
    // Sizes are kept in portrait and the orientation is applied apart, so 6 by 4 inches is stored
    // as 4 by 6.
    if (inches.width() > inches.height())
        inches.transpose();
    paper_ = TPrinterPaper{QStringLiteral("Custom"), 0, inches};
}

bool TPrinterDevice::SelectBin(const QString& name)
{
    const QList<TPrinterBin> bins = Bins();
    // The bins are empty without a selected printer too, so HasPrinter keeps a name from being
    // stored for no printer.
    if (bins.isEmpty() && HasPrinter() && !name.isEmpty()) {
        bin_ = TPrinterBin{name, 0};
        return true;
    }
    for (const TPrinterBin& bin : bins)
        if (bin.Name == name) {
            bin_ = bin;
            return true;
        }
    return false;
}

bool TPrinterDevice::SelectBinCode(int code)
{
    for (const TPrinterBin& bin : Bins())
        if (bin.Code == code) {
            bin_ = bin;
            return true;
        }
    return false;
}

bool TPrinterDevice::SelectMediaType(const QString& name)
{
    if (name.isEmpty()) {
        mediaType_.clear();
        return true;
    }
    if (!MediaTypes().contains(name))
        return false;
    mediaType_ = name;
    return true;
}

QMarginsF TPrinterDevice::Waste(TOrientation orientation) const
{
    if (!HasPrinter())
        return {};
    // The margins are asked for without the orientation and turned afterwards, so one held answer
    // serves both orientations.
    return qor::TurnedWaste(MarginsOf(printer_, paper_), orientation);
}

namespace qor {
namespace {
std::unique_ptr<TPrinterDevice>& InstalledDevice()
{
    static std::unique_ptr<TPrinterDevice> device;
    return device;
}
}  // namespace

TPrinterDevice& PrinterDevice()
{
    auto& device = InstalledDevice();
    if (!device)
        device = std::make_unique<QtPrinterDevice>();
    return *device;
}

std::unique_ptr<TPrinterDevice> SetPrinterDevice(std::unique_ptr<TPrinterDevice> device)
{
    // The caller gets the former device, or null when none was made yet. Passing null makes the
    // next PrinterDevice call create a Qt device. References taken earlier still mean the former
    // device, which now lives as long as the caller keeps it.
    std::swap(InstalledDevice(), device);
    return device;
}

}  // namespace qor
