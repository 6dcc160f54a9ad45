#pragma once
// Timer records of TimerManager2 and the handler wrapper that gives a timer its identity.
//
// A handler's identity is what makes "the same handler" well defined (one timer per handler,
// replacing on AddTimer, finding it for DelTimer):
//   TimerHandler<>(this, &Hud::blink)            same object and same member function
//   TimerHandler<int>(&onTick)                   same plain function
//   TimerHandler<>(this, "refresh", [this] {..}) same target pointer and same name
// Two wrappers with equal identity are the same handler, whatever callables they carry.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/container_hash/hash.hpp>

namespace klotski {

struct TimerHandlerKey {
  TimerHandlerKey() = default;
  TimerHandlerKey(const void* t, std::string m) : target(t), method(std::move(m)) {
    hash = std::hash<const void*>()(target);
    boost::hash_combine(hash, method);
  }
  const void* target = nullptr;
  std::string method;    // identity text of the method
  std::size_t hash = 0;  // of both, made once: keys are hashed on every heap move
  bool operator==(const TimerHandlerKey& o) const {
    return hash == o.hash && target == o.target && method == o.method;
  }
};

struct TimerHandlerKeyHash {
  using is_avalanching = std::true_type;  // boost::hash_combine mixes well
  std::size_t operator()(const TimerHandlerKey& k) const { return k.hash; }
};

// Readable type name of T.
std::string TimerTypeName(const std::type_info& type);

// Identity and readable names of a handler, whatever its arguments.
class TimerHandlerBase {
 public:
  const TimerHandlerKey& key() const { return key_; }
  // The handler's target as text (empty for a plain function).
  const std::string& targetName() const { return targetName_; }
  // The method's name as given, or its identity text.
  const std::string& methodName() const { return methodName_; }
  // The type the method belongs to (empty for a plain function or a named callable).
  const std::string& declaringType() const { return declaringType_; }

 protected:
  TimerHandlerKey key_;
  std::string targetName_, methodName_, declaringType_;

  template <class P>
  static std::string bytesText(const char* prefix, const P& pointer) {
    unsigned char bytes[sizeof(P)];
    std::memcpy(bytes, &pointer, sizeof(P));
    static constexpr char hex[] = "0123456789abcdef";
    std::string s = prefix;
    for (unsigned char b : bytes) {
      s += hex[b >> 4];
      s += hex[b & 15];
    }
    return s;
  }
};

template <class... Args>
class TimerHandler : public TimerHandlerBase {
 public:
  using Fn = std::function<void(Args...)>;

  TimerHandler() = default;

  template <class T>
  TimerHandler(T* target, void (T::*method)(Args...), std::string methodName = {}) {
    key_ = TimerHandlerKey(target, TimerTypeName(typeid(T)) + "::" + bytesText("m", method));
    targetName_ = TimerTypeName(typeid(T));
    declaringType_ = targetName_;
    methodName_ = methodName.empty() ? key_.method : std::move(methodName);
    fn_ = [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); };
  }

  explicit TimerHandler(void (*function)(Args...), std::string methodName = {}) {
    key_ = TimerHandlerKey(nullptr, bytesText("f", function));
    methodName_ = methodName.empty() ? key_.method : std::move(methodName);
    fn_ = function;
  }

  TimerHandler(const void* target, std::string name, Fn fn, std::string targetName = {}) {
    key_ = TimerHandlerKey(target, "n:" + name);
    methodName_ = std::move(name);
    targetName_ = std::move(targetName);
    fn_ = std::move(fn);
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(Args... args) const { fn_(std::forward<Args>(args)...); }

 private:
  Fn fn_;
};

// A queued timer: due tick, period and the handler to run.
class AbsTimerData {
 public:
  virtual ~AbsTimerData() = default;

  std::int32_t m_nInterval = 0;    // ms; 0 or less: one-shot
  std::uint32_t m_nTimerId = 0;
  std::uint64_t m_unNextTick = 0;  // due tick (ms)

  virtual void DoAction() = 0;
  // The handler's identity and names (a record without a handler answers an empty one).
  virtual const TimerHandlerBase& Action() const = 0;
  virtual bool HasAction() const = 0;
  // "null action", or "target:" target ",method:" method.
  std::string GetDebugInfo() const {
    if (!HasAction()) return "null action";
    return "target:" + Action().targetName() + ",method:" + Action().methodName();
  }
};

// The four record forms: a handler with no, one, two or three arguments stored with it.
template <class... Args>
class TimerData final : public AbsTimerData {
  static_assert(sizeof...(Args) <= 3, "a timer handler takes at most three arguments");

 public:
  TimerData() = default;
  TimerData(TimerHandler<Args...> action, std::decay_t<Args>... args)
      : m_action(std::move(action)), m_args(std::move(args)...) {}

  void DoAction() override {
    if (m_action) std::apply([this](auto&... a) { m_action(a...); }, m_args);
  }
  const TimerHandlerBase& Action() const override { return m_action; }
  bool HasAction() const override { return static_cast<bool>(m_action); }
  void SetAction(TimerHandler<Args...> action) { m_action = std::move(action); }

  TimerHandler<Args...> m_action;
  std::tuple<std::decay_t<Args>...> m_args;
};

}  // namespace klotski
