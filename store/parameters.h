#pragma once
// Named parameters of a query text, written as a colon and the name (":InvoiceID").

#include <QString>
#include <QVariant>

#include <vector>

class TParameter {
public:
    explicit TParameter(const QString& name)
        : name_(name)
    {
    }
    QString Name() const { return name_; }
    QVariant Value() const { return value_; }
    void SetValue(const QVariant& v) { value_ = v; }

private:
    QString name_;
    QVariant value_;
};

class TParameters {
public:
    // Rebuilds the list from the names found in |sql| (outside quotes and comments), keeping
    // the values of names that stay.
    void ParseSQL(const QString& sql);
    int Count() const { return int(items_.size()); }
    TParameter& Items(int i) { return items_.at(size_t(i)); }
    const TParameter& Items(int i) const { return items_.at(size_t(i)); }
    TParameter* FindParam(const QString& name); // case-insensitive; nullptr when absent
    // Throws EDatabaseError "Parameter '%s' not found".
    TParameter& ParamByName(const QString& name);

private:
    std::vector<TParameter> items_;
};
