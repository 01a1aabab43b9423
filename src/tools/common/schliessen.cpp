#include "tools/common/schliessen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "platform/ipc.h"

namespace tools {

bool BitteSchliessen(const QString& titel, const QString& programmOrdner) {
    const QString name = platform::programSocketName(titel, programmOrdner);
    if (!platform::programRunning(name)) return false;
    const platform::SendResult r =
        platform::sendProgramMessage(name, {platform::ProgramMessage::Kind::Notice, kBitteSchliessen, {}}, 2000);
    return r.status == platform::SendResult::Status::Answered && r.answer == 1;
}

bool WarteBisBeendet(const QString& titel, const QString& programmOrdner, int ms) {
    const QString name = platform::programSocketName(titel, programmOrdner);
    QDeadlineTimer frist(ms);
    while (platform::programRunning(name)) {
        if (frist.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(100);
    }
    return true;
}

}  // namespace tools
