// The account state of this window, shared by the sign-in gate and the Account page.
import { createStore, useStore } from "zustand";
import { accountApi } from "../bridge";
import type { AccountStatus } from "../bridge";

export interface AccountState {
  status: AccountStatus | null;
  loading: boolean;
  error: string | null;
  refresh(): Promise<void>;
}

export function createAccountStore() {
  // Reads can overlap (an event arrives while the page's own read runs); only the newest counts.
  let latest = 0;
  return createStore<AccountState>()((set) => ({
    status: null,
    loading: false,
    error: null,
    async refresh() {
      const mine = ++latest;
      set({ loading: true });
      try {
        const status = await accountApi.accountStatus();
        if (mine === latest) set({ status, error: null, loading: false });
      } catch (error) {
        if (mine === latest) set({ error: (error as Error).message, loading: false });
      }
    },
  }));
}

export let accountStore = createAccountStore();

/** A fresh store, for tests. */
export function resetAccountStore(): void {
  accountStore = createAccountStore();
}

export function useAccount<T>(selector: (state: AccountState) => T): T {
  return useStore(accountStore, selector);
}
