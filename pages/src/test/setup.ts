import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
import { setTransport } from "../bridge";
import { resetAccountStore } from "../stores/accountStore";

// Views are loaded on demand; on a busy machine the first import takes more than the default second.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
  setTransport(null);
  document.documentElement.className = "";
  resetAccountStore();
  localStorage.clear();
});
