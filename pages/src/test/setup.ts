import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { setTransport } from "../bridge";

afterEach(() => {
  cleanup();
  setTransport(null);
  document.documentElement.className = "";
});
