// A window's store reached through React context: components read the window's own store, and a
// test hands each case a fresh one through the provider.
import { createContext, useContext } from "react";
import { useStore, type StoreApi } from "zustand";

export function storeContext<S>(windowStore: StoreApi<S>) {
  const Context = createContext(windowStore);
  const useApi = () => useContext(Context);
  const useSelected = <T>(selector: (state: S) => T): T => useStore(useApi(), selector);
  return { Provider: Context.Provider, useApi, useSelected };
}
