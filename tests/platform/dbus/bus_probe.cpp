// A service the bus tests call: it takes a bus name, registers the object /org/quillvane/Probe
// with interface org.quillvane.Probe, and appends every call it receives as one line to a file.
//   qv_bus_probe BUS_NAME RECORD_FILE
// Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <cstdio>

class Probe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillvane.Probe")
  public:
    explicit Probe(QString record) : record_(std::move(record)) {}

  public slots:
    void Record(const QString& first, const QString& second) {
        write(QStringLiteral("Record|%1|%2").arg(first, second));
    }
    int Add(int a, uint b) {
        write(QStringLiteral("Add|%1|%2").arg(a).arg(b));
        return a + static_cast<int>(b);
    }
    void Mixed(bool flag, double value, qlonglong big) {
        write(QStringLiteral("Mixed|%1|%2|%3").arg(flag ? "true" : "false").arg(value).arg(big));
    }
    void Quit() { QCoreApplication::quit(); }

  private:
    void write(const QString& line) {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write((line + QLatin1Char('\n')).toUtf8());
    }
    QString record_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    Probe probe{QString::fromLocal8Bit(argv[2])};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/quillvane/Probe"), &probe,
                            QDBusConnection::ExportAllSlots))
        return 3;
    if (!bus.registerService(QString::fromLocal8Bit(argv[1]))) return 4;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "bus_probe.moc"
