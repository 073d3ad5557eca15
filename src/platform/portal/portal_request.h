// One call of a desktop portal method that answers through a Request object: the listener on
// the request's path is in place before the call, as the portal may send its Response before
// the method's reply, and the wait for the Response has a time limit.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace qv::portal {

inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

enum class ResponseStatus {
    Success,     // response 0
    Cancelled,   // response 1: the user said no
    Ended,       // response 2: the interaction ended some other way
    NoAnswer,    // no reply or no Response within the time limit
    CallFailed,  // the method call itself failed (no portal, wrong arguments)
};

struct PortalResponse {
    ResponseStatus status = ResponseStatus::CallFailed;
    QVariantMap results;  // the Response's results (Success only)
    QString error;        // the D-Bus error of a failed call
};

// Calls `interfaceName`.`method` on the portal with `arguments` followed by `options` (an a{sv}
// to which a fresh handle_token is added), then waits up to `timeoutMs` in all for the Response.
PortalResponse callWithResponse(QDBusConnection bus, const QString& interfaceName,
                                const QString& method, QVariantList arguments, QVariantMap options,
                                int timeoutMs);

// A token for handle_token or session_handle_token options: unique within this process.
QString newToken();

}  // namespace qv::portal
