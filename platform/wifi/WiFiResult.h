#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// A value or the reason there is none: the Wi-Fi layer reports every failure this way.
template <typename T>
class WiFiResult
{
public:
    static WiFiResult success(T value) { return WiFiResult(std::move(value), QString()); }
    static WiFiResult failure(QString reason) { return WiFiResult(std::nullopt, std::move(reason)); }

    bool ok() const { return result.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only for a success.
    const T &value() const
    {
        Q_ASSERT(result);
        return *result;
    }
    const T *operator->() const { return &value(); }
    const QString &reason() const { return why; }

    // The same failure as a result of another type.
    template <typename U>
    WiFiResult<U> failed() const
    {
        return WiFiResult<U>::failure(why);
    }

private:
    WiFiResult(std::optional<T> value, QString reason) : result(std::move(value)), why(std::move(reason)) {}
    std::optional<T> result;
    QString why;
};

struct WiFiDone
{};
using WiFiStatus = WiFiResult<WiFiDone>;
