/*
 * Sends commands to Redis over one blocking hiredis connection and returns answers that own their
 * data. The constructor connects, sets the reply timeout, then authenticates and picks the
 * database. Both Command forms turn their arguments into views for Run, which sends them, turns
 * errors into ClusterError and copies the reply through Convert. All of them share the context in
 * Impl; once hiredis has marked it with an error, later commands fail as well, so recovering takes
 * a new object.
 */
#include "server/cluster/RedisConnection.h"

#include <hiredis.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

namespace server {

namespace {
// 1500 ms becomes 1 second and 500000 microseconds.
timeval TimeVal(int ms) {
    return timeval{ms / 1000, (ms % 1000) * 1000};
}

RedisReply Convert(const redisReply* reply) {
    RedisReply out;
    switch (reply->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = reply->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Text;
            // The length is passed along because a bulk string may hold zero bytes.
            out.text.assign(reply->str, reply->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (std::size_t i = 0; i < reply->elements; ++i) {
                out.items.push_back(Convert(reply->element[i]));
            }
            break;
        // Nil replies end up here, as does any type not listed, such as an error inside an array:
        // `out` stays Nil.
        default:
            break;
    }
    return out;
}
// hiredis writes with write(): to a connection the other end closed, that
// raises SIGPIPE, which would end the process. Blocked around a command, the
// signal stays pending on this thread and is taken back; write fails instead.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was pending before did not come from this command, so the destructor must
        // leave it alone.
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeBlock() {
        sigset_t pending;
        sigpending(&pending);
        if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
            // The zero timeout makes the wait return at once. It must come before the old mask is
            // restored, or the pending signal would be delivered at that point.
            const timespec now{0, 0};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t pipe_;
    sigset_t old_;
    bool pendingBefore_ = false;
};
}  // namespace

struct RedisConnection::Impl {
    redisContext* context = nullptr;
    std::string where;  // host:port for messages
};

RedisConnection::RedisConnection(const std::string& url, const std::string& password, int timeoutMs)
    : impl_(std::make_unique<Impl>()) {
    RedisAddress address = RedisAddress::Parse(url);
    if (!password.empty()) address.password = password;
    impl_->where = address.host + ":" + std::to_string(address.port);
    impl_->context =
        redisConnectWithTimeout(address.host.c_str(), address.port, TimeVal(timeoutMs));
    if (!impl_->context || impl_->context->err) {
        const std::string message = impl_->context ? impl_->context->errstr : "out of memory";
        // A constructor that throws runs no destructor, so the context is freed here, after its
        // error text was copied.
        redisFree(impl_->context);
        throw ClusterError("cannot connect to Redis at " + impl_->where + ": " + message);
    }
    // The timeout given above covers connecting; this one bounds the wait for replies, starting
    // with AUTH.
    SetTimeout(timeoutMs);
    if (!address.password.empty()) {
        try {
            Command({"AUTH", address.password});
        } catch (const ClusterError&) {
            redisFree(impl_->context);
            throw ClusterError("Redis at " + impl_->where + " refused the password");
        }
    }
    // A new connection starts in database 0. SELECT comes after AUTH because a server that wants a
    // password refuses it earlier.
    if (address.database != 0) Command({"SELECT", std::to_string(address.database)});
}

RedisConnection::~RedisConnection() {
    redisFree(impl_->context);
}

bool RedisConnection::BuiltIn() {
    return true;
}

RedisReply RedisConnection::Command(std::initializer_list<std::string_view> args) {
    return Run(std::vector<std::string_view>(args));
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
    return Run(std::vector<std::string_view>(args.begin(), args.end()));
}

RedisReply RedisConnection::Run(const std::vector<std::string_view>& args) {
    redisContext* context = impl_->context;
    if (context->err) throw ClusterError("Redis at " + impl_->where + ": " + context->errstr);
    // Pointers and lengths go to hiredis side by side, so an argument may hold spaces or zero
    // bytes. The pointers borrow the caller's text, which must outlive the call.
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (std::string_view arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    redisReply* reply = nullptr;
    {
        SigpipeBlock block;
        reply = static_cast<redisReply*>(
            redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    }
    // No reply means the connection itself failed, for example by a timeout or through
    // Interrupt().
    if (!reply) throw ClusterError("Redis at " + impl_->where + ": " + context->errstr);
    if (reply->type == REDIS_REPLY_ERROR) {
        // Copied first, since the text belongs to the reply freed next. A refused command leaves
        // the connection usable.
        std::string message(reply->str, reply->len);
        freeReplyObject(reply);
        throw ClusterError("Redis: " + message);
    }
    RedisReply out = Convert(reply);
    freeReplyObject(reply);
    return out;
}

void RedisConnection::SetTimeout(int timeoutMs) {
    redisSetTimeout(impl_->context, TimeVal(timeoutMs));
}

// shutdown() wakes a read blocked in another thread but keeps the descriptor open, so its number
// cannot be reused while that thread is still inside hiredis.
void RedisConnection::Interrupt() {
    ::shutdown(impl_->context->fd, SHUT_RDWR);
}

}  // namespace server
