/*
 * Turns a marked member into an object for the header's Inject templates. They call resolve per
 * member: it looks up the requested type, picks one of the binding's two makers and runs it. A
 * failure comes back as a null pointer with the member's name and a reason.
 */
#include "game/util/injector_factory.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace klotski {

std::string InjectTypeName(const std::type_index& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Copied into the string before the free; a failed demangling leaves the raw name.
  std::string name = status == 0 && readable != nullptr ? readable : type.name();
  std::free(readable);
  return name;
}

InjectorFactory& InjectorFactory::Instance() {
  static InjectorFactory* instance = new InjectorFactory();  // lives until the process ends
  return *instance;
}

void InjectorFactory::ClearBindings() {
  std::lock_guard lock(mutex_);
  BindCache.clear();
}

std::pair<std::shared_ptr<void>, InjectResult> InjectorFactory::resolve(const inject_detail::Marked& marked,
                                                                          bool alwaysNew) {
  const auto fail = [&](std::string why) {
    return std::pair<std::shared_ptr<void>, InjectResult>{nullptr, InjectResult{false, marked.name, std::move(why)}};
  };
  Binding binding;
  {
    std::lock_guard lock(mutex_);
    const auto it = BindCache.find(marked.type);
    if (it == BindCache.end()) return fail("no binding for " + InjectTypeName(marked.type));
    // Copied, so a concurrent Bind or ClearBindings can't destroy the maker while it runs unlocked
    // below.
    binding = it->second;
  }
  const bool singleton = !alwaysNew && marked.attribute.injectType == InjectType::SINGLETON;
  const auto& make = singleton ? binding.instance : binding.makeNew;
  if (!make) {
    return fail(InjectTypeName(binding.concrete) +
                (singleton ? " has no static Instance()" : " has no constructor without arguments"));
  }
  std::shared_ptr<void> value = make();
  // Tests the stored pointer, not ownership: an unowned Instance() reference passes, a null one
  // fails.
  if (!value) return fail(InjectTypeName(binding.concrete) + " gave no object");
  return {std::move(value), InjectResult{}};
}

}  // namespace klotski
