import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { AppStoreProvider, createAppStore } from "../stores/appStore";
import { snapshot } from "../test/fixtures";
import { SessionTimer } from "./SessionTimer";

let visibility: DocumentVisibilityState = "visible";

function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  act(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  visibility = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
});

afterEach(() => {
  vi.useRealTimers();
  delete (document as { visibilityState?: unknown }).visibilityState;
});

it("runs no timer while the window is hidden and shows the current time when it is shown again", () => {
  const store = createAppStore();
  store.getState().setSession(snapshot("active", { activeMs: 5000 }));
  render(
    <AppStoreProvider value={store}>
      <SessionTimer />
    </AppStoreProvider>,
  );
  act(() => vi.advanceTimersByTime(2000));
  expect(screen.getByText("00:07")).toBeTruthy();

  setVisibility("hidden");
  expect(vi.getTimerCount()).toBe(0);

  act(() => vi.advanceTimersByTime(60_000));
  setVisibility("visible");
  expect(screen.getByText("01:07")).toBeTruthy();
  act(() => vi.advanceTimersByTime(1000));
  expect(screen.getByText("01:08")).toBeTruthy();
});

it("refreshes twice a second, so a second boundary shows within half a second", () => {
  const store = createAppStore();
  // Half a second past 00:04: the next refresh must already show 00:05.
  store.getState().setSession(snapshot("active", { activeMs: 4500 }));
  render(
    <AppStoreProvider value={store}>
      <SessionTimer />
    </AppStoreProvider>,
  );
  expect(screen.getByText("00:04")).toBeTruthy();
  act(() => vi.advanceTimersByTime(500));
  expect(screen.getByText("00:05")).toBeTruthy();
});

it("keeps no timer for a paused session", () => {
  const store = createAppStore();
  store.getState().setSession(snapshot("paused", { activeMs: 65_000 }));
  render(
    <AppStoreProvider value={store}>
      <SessionTimer />
    </AppStoreProvider>,
  );
  expect(screen.getByText("01:05")).toBeTruthy();
  expect(vi.getTimerCount()).toBe(0);
});
