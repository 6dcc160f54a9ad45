#pragma once
// Property injection: members marked for injection are filled from a table that binds a
// requested (interface) type to a concrete type, with a new object (NON_SINGLETON) or with the
// concrete type's shared instance (SINGLETON: its static Instance()).
//
// C++ has no attributes to discover, so a class lists its marked members once, in order:
//
//   class Hud {
//    public:
//     static const klotski::InjectList<Hud>& injectMembers() {
//       static const auto list = klotski::InjectList<Hud>()
//           .member("logger", &Hud::logger, klotski::InjectAttribute(klotski::InjectType::SINGLETON))
//           .member("loader", &Hud::loader);                 // NON_SINGLETON
//       return list;
//     }
//    private:
//     std::shared_ptr<klotski::ILoggerHelper> logger;
//     std::shared_ptr<klotski::IAssetLoader> loader;
//   };
//   klotski::InjectorFactory::Instance().Bind<klotski::ILoggerHelper, GameLogger>();
//   klotski::InjectorFactory::Instance().Inject(hud);
//
// A derived class starts its list with .base<Base>() to take the base's members first. Static
// members are listed the same way in injectStaticMembers() (an InjectStaticList).
//
// A member whose type has no binding is an error returned to the caller; the members after it
// stay unfilled. A SINGLETON member bound to a type without a static Instance() is an error too.
// Instance() may return a reference (the object is not owned by the member), a pointer or a
// shared_ptr. The table is guarded by a lock; objects are made outside it, so their constructors
// may inject too.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace klotski {

enum class InjectType { NON_SINGLETON = 0, SINGLETON = 1 };

// Marks a member for injection.
struct InjectAttribute {
  InjectType injectType = InjectType::NON_SINGLETON;
  InjectAttribute() = default;
  explicit InjectAttribute(InjectType type) : injectType(type) {}
};

// The outcome of an injection: on failure, the member it stopped at and why.
struct InjectResult {
  bool ok = true;
  std::string member;
  std::string error;
  explicit operator bool() const { return ok; }
};

// Readable name of a type.
std::string InjectTypeName(const std::type_index& type);

namespace inject_detail {
struct Marked {
  std::string name;
  std::type_index type;
  InjectAttribute attribute;
};
}  // namespace inject_detail

template <typename T>
class InjectList {
 public:
  struct Entry {
    inject_detail::Marked marked;
    std::function<void(T&, std::shared_ptr<void>)> set;
  };

  template <typename I, typename Owner>
  InjectList&& member(std::string name, std::shared_ptr<I> Owner::*field, InjectAttribute attribute = {}) && {
    static_assert(std::is_base_of_v<Owner, T>);
    entries_.push_back({{std::move(name), std::type_index(typeid(I)), attribute},
                        [field](T& obj, std::shared_ptr<void> v) {
                          static_cast<Owner&>(obj).*field = std::static_pointer_cast<I>(std::move(v));
                        }});
    return std::move(*this);
  }

  // The members of a base class, first.
  template <typename Base>
  InjectList&& base() && {
    static_assert(std::is_base_of_v<Base, T>);
    for (const auto& e : Base::injectMembers().entries()) {
      auto set = e.set;
      entries_.push_back({e.marked, [set](T& obj, std::shared_ptr<void> v) { set(static_cast<Base&>(obj), std::move(v)); }});
    }
    return std::move(*this);
  }

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class InjectStaticList {
 public:
  struct Entry {
    inject_detail::Marked marked;
    std::function<void(std::shared_ptr<void>)> set;
  };

  template <typename I>
  InjectStaticList&& member(std::string name, std::shared_ptr<I>* variable, InjectAttribute attribute = {}) && {
    entries_.push_back({{std::move(name), std::type_index(typeid(I)), attribute},
                        [variable](std::shared_ptr<void> v) { *variable = std::static_pointer_cast<I>(std::move(v)); }});
    return std::move(*this);
  }
  // The static members declared by a base class, first.
  template <typename Base>
  InjectStaticList&& base() && {
    for (const auto& e : Base::injectStaticMembers().entries()) entries_.push_back(e);
    return std::move(*this);
  }

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class InjectorFactory {
 public:
  struct Binding {
    std::type_index concrete = std::type_index(typeid(void));
    std::function<std::shared_ptr<void>()> makeNew;   // empty without a no-argument constructor
    std::function<std::shared_ptr<void>()> instance;  // empty without a static Instance()
  };

  static InjectorFactory& Instance();

  // Binds TFrom to TTo, replacing an existing binding of TFrom.
  template <typename TFrom, typename TTo>
  void Bind() {
    static_assert(std::is_base_of_v<TFrom, TTo> || std::is_same_v<TFrom, TTo>, "TTo must serve as TFrom");
    Binding b;
    b.concrete = std::type_index(typeid(TTo));
    if constexpr (std::is_default_constructible_v<TTo>) {
      b.makeNew = [] { return std::static_pointer_cast<void>(std::shared_ptr<TFrom>(std::make_shared<TTo>())); };
    }
    if constexpr (requires { TTo::Instance(); }) {
      b.instance = [] { return std::static_pointer_cast<void>(asShared<TFrom>(TTo::Instance())); };
    }
    std::lock_guard lock(mutex_);
    BindCache[std::type_index(typeid(TFrom))] = std::move(b);
  }

  // The concrete type bound to T, if any.
  template <typename T>
  std::optional<std::type_index> BoundType() const {
    std::lock_guard lock(mutex_);
    const auto it = BindCache.find(std::type_index(typeid(T)));
    if (it == BindCache.end()) return std::nullopt;
    return it->second.concrete;
  }
  void ClearBindings();

  // Fills the marked members T lists.
  template <typename T>
  InjectResult Inject(T& obj) {
    for (const auto& e : T::injectMembers().entries()) {
      auto value = resolve(e.marked, false);
      if (!value.first) return value.second;
      e.set(obj, std::move(value.first));
    }
    return {};
  }

  // Fills the marked static members of T (its list includes those of its bases).
  template <typename T>
  InjectResult InjectStatic() {
    for (const auto& e : T::injectStaticMembers().entries()) {
      auto value = resolve(e.marked, false);
      if (!value.first) return value.second;
      e.set(std::move(value.first));
    }
    return {};
  }

  // A T made with its no-argument constructor, its marked members filled with new objects
  // whatever their marks. On failure the object is returned with the members before the failing
  // one filled, and result (when given) says why.
  template <typename T>
  std::unique_ptr<T> CreateInstance(InjectResult* result = nullptr) {
    auto obj = std::make_unique<T>();
    InjectResult r;
    for (const auto& e : T::injectMembers().entries()) {
      auto value = resolve(e.marked, true);
      if (!value.first) {
        r = value.second;
        break;
      }
      e.set(*obj, std::move(value.first));
    }
    if (result != nullptr) *result = r;
    return obj;
  }

  // Requested type -> the binding that serves it.
  std::unordered_map<std::type_index, Binding> BindCache;

 private:
  InjectorFactory() = default;

  template <typename TFrom, typename R>
  static std::shared_ptr<TFrom> asShared(R&& r) {
    using V = std::remove_cvref_t<R>;
    if constexpr (requires { typename V::element_type; }) {
      return std::shared_ptr<TFrom>(std::forward<R>(r));
    } else if constexpr (std::is_pointer_v<V>) {
      return std::shared_ptr<TFrom>(std::shared_ptr<void>(), static_cast<TFrom*>(r));  // not owned
    } else {
      return std::shared_ptr<TFrom>(std::shared_ptr<void>(), static_cast<TFrom*>(&r));  // not owned
    }
  }

  // The value for one marked member, or an empty pointer and the failure.
  std::pair<std::shared_ptr<void>, InjectResult> resolve(const inject_detail::Marked& marked, bool alwaysNew);

  mutable std::mutex mutex_;
};

}  // namespace klotski
