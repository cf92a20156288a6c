#pragma once
// Small component classes that component streams are tested with: one with a property of every
// kind that streams carry, a little hierarchy with its own defaults, a page that reads its own
// record, and the kind of component that references point at from outside (a field).
#include "platform/component/EnumSet.h"
#include "platform/component/LoadingState.h"
#include "platform/component/TComponent.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TFont.h"
#include "platform/graphics/TPen.h"
#include <QByteArray>
#include <QColor>
#include <QPoint>

class StreamKinds {
    Q_GADGET
public:
    enum StreamJustify : int { JustLeft, JustCenter, JustRight };
    Q_ENUM(StreamJustify)
    enum StreamOption : int { OptBold, OptWide, OptBoxed };
    Q_ENUM(StreamOption)
};
using StreamOptions = qor::EnumSet<StreamKinds::StreamOption>;

class StreamTarget : public TComponent {
    Q_OBJECT
public:
    using TComponent::TComponent;
};

class StreamElement : public TComponent {
    Q_OBJECT
    Q_PROPERTY(int Thickness MEMBER thickness)
    Q_PROPERTY(bool Printed MEMBER printed)
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(double Ratio MEMBER ratio)
    Q_PROPERTY(float Scale MEMBER scale)
    Q_PROPERTY(qint64 Big MEMBER big)
    Q_PROPERTY(uint Count MEMBER count)
    Q_PROPERTY(QColor Fill MEMBER fill)
    Q_PROPERTY(TPen::TPenStyle PenStyle MEMBER penStyle)
    Q_PROPERTY(StreamKinds::StreamJustify Justify MEMBER justify)
    Q_PROPERTY(StreamOptions Options MEMBER options)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(TBitmap Picture MEMBER picture)
    Q_PROPERTY(StreamElement* Partner MEMBER partner)
    Q_PROPERTY(StreamTarget* Source READ Source WRITE SetSource)
public:
    using TComponent::TComponent;

    TFont* Font() const { return font_; }
    void SetFont(TFont* font) { font_->Assign(font); }
    StreamTarget* Source() const { return source_; }
    // As a data element's field: only a stored element takes the field's default format.
    void SetSource(StreamTarget* source) {
        source_ = source;
        if (source && qor::IsLoading(this)) mask = QStringLiteral("default of ") + source->objectName();
    }
    void Loaded() override {
        ++loadedCalls;
        sourceWhenLoaded = source_;
    }

    int thickness = 0;
    bool printed = true;
    QString caption;
    double ratio = 0;
    float scale = 0;
    qint64 big = 0;
    uint count = 0;
    QColor fill = QColor(Qt::white);
    TPenStyle penStyle = psSolid;
    StreamKinds::StreamJustify justify = StreamKinds::JustLeft;
    StreamOptions options;
    TBitmap picture;
    StreamElement* partner = nullptr;
    QString mask;
    int loadedCalls = 0;
    StreamTarget* sourceWhenLoaded = nullptr;

private:
    TFont* font_ = new TFont(this);
    StreamTarget* source_ = nullptr;
};

class StreamLine : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
    Q_PROPERTY(int Weight MEMBER weight)
public:
    using TComponent::TComponent;
    QString caption;
    int weight = 0;
};

// Declares its own default for the base's Weight.
class StreamRule : public StreamLine {
    Q_OBJECT
    Q_PROPERTY(bool Dashes MEMBER dashes)
public:
    explicit StreamRule(QObject* owner = nullptr) : StreamLine(owner) { weight = 1; }
    bool dashes = false;
};

class StreamPage : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    using TComponent::TComponent;
    QString Title() const { return title_; }
    void SetTitle(const QString& title) {
        title_ = title;
        titleSetWhileLoading = qor::IsLoading(this);
    }
    void Loaded() override { ++loadedCalls; }

    bool titleSetWhileLoading = false;
    int loadedCalls = 0;

private:
    QString title_;
};

// Sets its values in its constructor and declares no defaults for them, as many controls do.
class StreamPreset : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Shown MEMBER shown)
    Q_PROPERTY(int HelpContext MEMBER helpContext)
    Q_PROPERTY(double Width MEMBER width)
    Q_PROPERTY(QString Prompt MEMBER prompt)
    Q_PROPERTY(TPen::TPenStyle PenStyle MEMBER penStyle)
    Q_PROPERTY(QColor Fill MEMBER fill)
public:
    using TComponent::TComponent;
    bool shown = true;
    int helpContext = 9;
    double width = 30;
    QString prompt = QStringLiteral("Enter Data Here");
    TPenStyle penStyle = psDash;
    QColor fill = QColor(Qt::black);
};

// A property of a kind that streams do not carry.
class StreamOdd : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QPoint Spot MEMBER spot)
public:
    using TComponent::TComponent;
    QPoint spot{1, 2};
};

// A well-formed PNG whose header claims 60000 x 60000 pixels.
QByteArray HugePng();
