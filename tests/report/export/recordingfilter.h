/*
 * Records each call that a report run makes on an export filter as one text line in Calls, in
 * arrival order, so tests can compare the sequence and its arguments. Start and Finish pass the
 * call to the base filter before recording it. The other overrides only record. Positions are
 * printed as doubles. Graphics are named by the control's dynamic class, demangled, and alignments
 * by a single letter. CallsOf narrows the log to calls that begin with a given prefix.
 */
#pragma once
// A filter that writes down every call it receives, one text line per call, so tests can
// compare the order and the arguments of what a report run hands to an export.

#include "report/export/rpexportfilter.h"
#include "report/model/rpcontrol.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

class TRecordingFilter : public TRpExportFilter {
public:
    explicit TRecordingFilter(const QString& FileName, bool continuous = false)
        : TRpExportFilter(FileName)
        , continuous_(continuous)
    {
    }

    QString GetFilterName() const override { return QStringLiteral("Recording"); }
    QString GetExtension() const override { return QStringLiteral("REC"); }
    // The constructor flag is reported as is, so one test can drive a run as either a continuous
    // or a paged export.
    bool IsContinuous() const override { return continuous_; }

    void Start(int PaperWidth, int PaperLength, const TFont& Font) override
    {
        TRpExportFilter::Start(PaperWidth, PaperLength, Font);
        Calls << QStringLiteral("Start %1 %2 %3 %4")
                     .arg(PaperWidth)
                     .arg(PaperLength)
                     .arg(Font.family)
                     .arg(Font.size);
    }
    void EndPage() override { Calls << QStringLiteral("EndPage"); }
    void NewPage() override { Calls << QStringLiteral("NewPage"); }
    void Finish() override
    {
        TRpExportFilter::Finish();
        Calls << QStringLiteral("Finish");
    }
    void AcceptGraphic(long double X, long double Y, TRpControl* Control) override
    {
        Calls << QStringLiteral("AcceptGraphic %1 %2 %3 %4x%5")
                     .arg(double(X))
                     .arg(double(Y))
                     .arg(ClassName(Control))
                     .arg(Control->Width())
                     .arg(Control->Height());
    }
    void BandPrinted(long double X, long double Y, long double ExtraHeight, TRpCustomBand*) override
    {
        Calls
            << QStringLiteral("BandPrinted %1 %2 %3").arg(double(X)).arg(double(Y)).arg(double(ExtraHeight));
    }
    void TextOut(long double X, long double Y, const TFont&, const QColor&, TAlignment Alignment,
        const QString& Text) override
    {
        // Alignment is used directly as an index into the three letters, so only alignment values
        // 0 to 2 can be recorded.
        static const char* const names[] = { "L", "R", "C" };
        Calls << QStringLiteral("TextOut %1 %2 %3 %4")
                     .arg(double(X))
                     .arg(double(Y))
                     .arg(QLatin1StringView(names[Alignment]))
                     .arg(Text);
    }

    // Only the calls whose text starts with `prefix`.
    QStringList CallsOf(const QString& prefix) const
    {
        QStringList out;
        for (const QString& c : Calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    static QString ClassName(const TRpControl* control)
    {
        // typeid on the dereferenced pointer gives the control's dynamic class, not TRpControl.
        // The demangler returns a malloc'd buffer, which std::free releases. When status is not 0,
        // the mangled name is used instead.
        const char* mangled = typeid(*control).name();
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
        return QString::fromLatin1(status == 0 ? name.get() : mangled);
    }

    QStringList Calls;

private:
    bool continuous_;
};
