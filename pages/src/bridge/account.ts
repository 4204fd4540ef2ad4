import { invoke } from "./client";
import type { AccountStatus, LinkInfo } from "./types";

export const accountStatus = () => invoke<AccountStatus>("account_status");
export const startLink = () => invoke<LinkInfo>("account_start_link");
export const cancelLink = () => invoke<null>("account_cancel_link");
export const login = (email: string, password: string) => invoke<null>("account_login", { email, password });
export const register = (name: string, email: string, password: string, acceptTerms: boolean) =>
  invoke<null>("account_register", { name, email, password, acceptTerms });
export const signOut = () => invoke<null>("account_sign_out");
